// The parent-facing panels end to end, through the automation driver on the real program: settings
// behind the gate with their credits, closed with their button, the gate's own close button, the
// rate-us dialog handing over to the gate, and the gate's rest after three wrong years.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "ControlSession.h"
#include "GridNavigation.h"
#include "parent/ParentalGateHandler.h"

namespace panels_flow_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kCanvas = "PluginManager/CommonCanvas/";
const std::string kGate = kCanvas + "ParentalGate";
const std::string kSettings = kCanvas + "Settings";
const std::string kBlocker = "PluginManager/TouchBlockCanvas/TouchBlocker";

int ThisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

class PanelsFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-panels-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }
    // One object of the tree by its path (printed with or without the leading "/"); null when none.
    static json Object(ControlSession& game, const std::string& path) {
        const json tree = game.Send("tree");
        for (auto& o : tree["objects"]) {
            const std::string at = o.value("path", "");
            if (at == path || at == "/" + path) return o;
        }
        return nullptr;
    }
    static bool Active(ControlSession& game, const std::string& path) {
        const json o = Object(game, path);
        return !o.is_null() && o["activeInHierarchy"].get<bool>();
    }
    static void Type(ControlSession& game, int year) {
        for (char d : std::to_string(year)) {
            const int key = d == '0' ? 10 : d - '0';  // the keypad reads 1..9, 0
            ASSERT_TRUE(game.Send("tap-object " + kGate + "/Box/Keypad/Key" + std::to_string(key))["ok"]) << d;
        }
    }
    static void OpenGateFromHome(ControlSession& game) {
        ASSERT_TRUE(game.Send("tap-object HomeView/HomeCanvas/SafeArea/SettingsButton")["ok"]);
        game.Send("step 0.7");
        ASSERT_TRUE(Active(game, kGate));
    }
    static int HeardErrors(ControlSession& game) {
        int n = 0;
        const json sounds = game.Send("sounds");
        for (auto& s : sounds["sounds"]) n += s.value("clip", "").find("error") != std::string::npos;
        return n;
    }
    fs::path dir;
};

}  // namespace

TEST_F(PanelsFlowTest, SettingsOpenThroughTheGateCloseWithTheirButtonAndPlayWorksAgain) {
    ControlSession game(dir);
    ASSERT_TRUE(game.Ok());
    game.Send("step 5");
    OpenGateFromHome(game);
    Type(game, ThisYear() - 40);
    game.Send("step 1.5");  // the gate's verdict and exit, then the settings' entry
    EXPECT_FALSE(Active(game, kGate));
    ASSERT_TRUE(Active(game, kSettings));

    // The credits come in from the settings and their close button brings the settings back.
    ASSERT_TRUE(game.Send("tap-object " + kSettings + "/Box/CreditsButton")["ok"]);
    game.Send("step 1.2");
    ASSERT_TRUE(Active(game, kCanvas + "Credits"));
    EXPECT_FALSE(Active(game, kSettings));
    ASSERT_TRUE(game.Send("tap-object " + kCanvas + "Credits/Box/CloseButton")["ok"]);
    game.Send("step 1.2");
    EXPECT_FALSE(Active(game, kCanvas + "Credits"));
    ASSERT_TRUE(Active(game, kSettings));

    ASSERT_TRUE(game.Send("tap-object " + kSettings + "/Box/CloseButton")["ok"]);
    game.Send("step 1");
    EXPECT_FALSE(Active(game, kSettings));
    EXPECT_FALSE(Active(game, kCanvas + "Backdrop"));
    EXPECT_FALSE(Active(game, kBlocker));

    // The home view's play button answers again: the grid comes in.
    ASSERT_TRUE(game.Send("tap-object HomeView/Zoom/PlayButton")["ok"]);
    game.Send("step 2");
    EXPECT_TRUE(Active(game, "SelectionView"));
}

TEST_F(PanelsFlowTest, TheGateClosesWithItsCloseButtonAndLetsNothingThrough) {
    ControlSession game(dir);
    ASSERT_TRUE(game.Ok());
    game.Send("step 5");
    OpenGateFromHome(game);
    ASSERT_TRUE(game.Send("tap-object " + kGate + "/Box/CloseButton")["ok"]);
    game.Send("step 1");
    EXPECT_FALSE(Active(game, kGate));
    EXPECT_FALSE(Active(game, kSettings));
    EXPECT_FALSE(Active(game, kCanvas + "Backdrop"));
    EXPECT_FALSE(Active(game, kBlocker));
}

TEST_F(PanelsFlowTest, RateUsBringsInTheGateOverItsBackdropOnceTheDialogHasLeft) {
    // The platform review was asked for thrice already, so the fifth return brings the app's own dialog.
    fs::create_directories(dir / "config");
    std::ofstream(dir / "config" / "prefs.json") << R"({"ints": {"NativeCounterPref": 3}, "strings": {}, "version": 1})";
    ControlSession game(dir);
    ASSERT_TRUE(game.Ok());
    game.Send("step 5");
    ASSERT_TRUE(game.Send("tap-object HomeView/Zoom/PlayButton")["ok"]);
    ASSERT_TRUE(grid::WaitForGrid(game));
    for (int visit = 1; visit <= 5; ++visit) {
        ASSERT_TRUE(game.Send("tap-object SelectionView/SelectionCanvas/GridArea/ScrollView/Viewport/Content/Tile0")["ok"]);
        game.Send("step 3.5");
        ASSERT_TRUE(game.Send("tap-object GameCanvas/TopBar/BackButton")["ok"]) << visit;
        game.Send("step 2.5");
    }
    ASSERT_TRUE(Active(game, kCanvas + "RateUs"));

    ASSERT_TRUE(game.Send("tap-object " + kCanvas + "RateUs/Box/RateButton")["ok"]);
    game.Send("frames 40");  // the dialog has left (0.5 s); the gate is on its way in
    EXPECT_FALSE(Active(game, kCanvas + "RateUs"));
    EXPECT_TRUE(Active(game, kGate));
    EXPECT_TRUE(Active(game, kCanvas + "Backdrop"));
    EXPECT_TRUE(Active(game, kBlocker));
    const double moving = Object(game, kGate)["position"][1].get<double>();
    game.Send("step 0.6");
    const double rested = Object(game, kGate)["position"][1].get<double>();
    EXPECT_GT(std::abs(moving - rested), 1);
    game.Send("step 0.5");
    EXPECT_DOUBLE_EQ(Object(game, kGate)["position"][1].get<double>(), rested);
    EXPECT_TRUE(Active(game, kCanvas + "Backdrop"));
    EXPECT_FALSE(Active(game, kBlocker));
    EXPECT_EQ(game.Send("prefs")["prefs"].value("Rated", "0"), "0");  // not before the gate is passed
}

TEST_F(PanelsFlowTest, ThreeWrongYearsRestTheGateUntilHalfAMinuteHasPassed) {
    ControlSession game(dir);
    ASSERT_TRUE(game.Ok());
    game.Send("step 5");
    for (int wrong = 0; wrong < 3; ++wrong) {
        OpenGateFromHome(game);
        Type(game, ThisYear() - 3);  // a toddler's year of birth
        game.Send("step 1.2");
        ASSERT_FALSE(Active(game, kGate)) << wrong;
    }

    // Resting: it says so, and the right answer to its new question is refused with the error sound.
    OpenGateFromHome(game);
    EXPECT_TRUE(Active(game, kGate + "/Box/RestNotice"));
    const std::string question = Object(game, kGate + "/Box/Hint")["text"];
    int answer = 0;
    bool known = false;
    for (const auto& q : ParentalGateHandler::RestQuestions)
        if (question == q.text) {
            answer = ThisYear() + q.yearsFromNow;
            known = true;
        }
    ASSERT_TRUE(known) << question;
    game.Send("sounds");
    Type(game, answer);
    EXPECT_EQ(HeardErrors(game), 4);
    EXPECT_EQ(Object(game, kGate + "/Box/Slots/Slot0/Digit")["text"], "-");
    game.Send("step 25");
    EXPECT_TRUE(Active(game, kGate + "/Box/RestNotice"));

    // Half a minute on, the same answer lets the parent through to the settings.
    game.Send("step 5");
    EXPECT_FALSE(Active(game, kGate + "/Box/RestNotice"));
    Type(game, answer);
    game.Send("step 1.5");
    EXPECT_FALSE(Active(game, kGate));
    EXPECT_TRUE(Active(game, kSettings));
}

}  // namespace panels_flow_test
