// The pretend phone played for real, from the grid through the automation driver: the clock shows
// the time the environment pins, tapped keys show and say their digits, an animal calls, and an
// answered call plays the animal's sounds and then the end sound. And half an hour of a child's
// random taps on it: no crash, no error, and the scene does not pile up objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ControlSession.h"
#include "GridNavigation.h"
#include "RandomPlay.h"
#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/GameScenes.h"
#include "app/PluginManager.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "phone/CurrentTimeScript.h"
#include "phone/KeyboardFunctioningHandler.h"
#include "phone/ReceivedCallingManager.h"
#include "screens/CategoryManager.h"
#include "screens/GameScreenHandler.h"
#include "screens/SelectionScreenHandler.h"

namespace phone_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kRoot = "Stage/Phone";
const std::string kPhone = kRoot + "/PhoneCanvas/Phone";
const std::string kPanel = kRoot + "/PhoneCanvas/CallPanel";

int Count(const json& sounds, const std::string& part) {
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const json& s) {
        return s.value("clip", "").find(part) != std::string::npos;
    }));
}

// The text shown by the object at `path`, as the driver's tree reports it.
std::string TextOf(ControlSession& game, const std::string& path) {
    const json objects = game.Send("tree")["objects"];
    for (const json& o : objects)
        if (o.value("path", "") == path) return o.value("text", "");
    return "<no " + path + ">";
}

// The state the manager reports in the tree ("idle", "ringing", "inCall").
std::string CallState(ControlSession& game) {
    const json objects = game.Send("tree")["objects"];
    for (const json& o : objects)
        if (o.value("path", "") == kRoot)
            for (const json& c : o["components"])
                if (c.value("type", "") == "ReceivedCallingManager") return c["state"].value("call", "");
    return "<no manager>";
}

class PhonePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-phone-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }
    fs::path dir;
};

}  // namespace

TEST_F(PhonePlayTest, TheClockKeypadAndAnAnsweredCallWorkFromTheGrid) {
    // The program inherits the pinned time; this test process never reads it.
    ::setenv(CurrentTimeScript::CLOCK_VARIABLE, "09:41", 1);
    ControlSession game(dir, {"--size", "1280x720"});
    ::unsetenv(CurrentTimeScript::CLOCK_VARIABLE);
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Phone"));
    game.Send("step 0.5");
    game.Send("logs");
    EXPECT_EQ(TextOf(game, kPhone + "/Clock"), "09:41");
    EXPECT_EQ(CallState(game), "idle");

    game.Send("sounds");
    for (const char* key : {"Primary_4", "Primary_2", "Key_Hash"}) {
        ASSERT_TRUE(game.Send("tap-object " + kPhone + "/Keypad/" + std::string(key))["ok"]) << key;
        game.Send("step 0.8");
    }
    // One tap is one press: each digit once on the display, its tone and its word once each.
    EXPECT_EQ(TextOf(game, kPhone + "/Display"), "42#");
    const json keySounds = game.Send("sounds")["sounds"];
    for (const char* word : {"four", "two", "hash"}) {
        EXPECT_EQ(Count(keySounds, std::string("/phone/tone_") + word), 1) << word;
        EXPECT_EQ(Count(keySounds, std::string("/voice/phone/key_") + word), 1) << word;
    }

    // About ten seconds after the phone opened, an animal calls: the panel slides up and it rings.
    game.Send("step 8");
    EXPECT_EQ(CallState(game), "ringing");
    json heard = game.Send("sounds")["sounds"];
    EXPECT_EQ(Count(heard, "/phone/ring"), 1);
    const json panel = game.Send("find " + kPanel + "/AnswerButton")["found"];
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_GT(panel[0]["y"].get<double>(), 360) << "the call panel did not slide up";
    EXPECT_LT(panel[0]["y"].get<double>(), 720);

    ASSERT_TRUE(game.Send("tap-object " + kPanel + "/AnswerButton")["ok"]);
    game.Send("step 0.5");
    EXPECT_EQ(CallState(game), "inCall");
    EXPECT_EQ(TextOf(game, kPanel + "/Label"), "Hello!");
    // The call lasts 30 to 45 seconds, then the last sound ends and the end sound plays.
    json call = json::array();
    for (int i = 0; i < 50 && CallState(game) != "idle"; ++i) {
        game.Send("step 1");
        const json reply = game.Send("sounds");  // named: a loop over a part of a temporary reads freed memory
        for (const json& s : reply["sounds"]) call.push_back(s);
    }
    EXPECT_EQ(CallState(game), "idle");
    EXPECT_EQ(Count(call, "/phone/call_start"), 1);
    EXPECT_GE(Count(call, "/voice/phone/"), 10) << "the animal hardly spoke";
    EXPECT_EQ(Count(call, "/phone/call_end"), 1);
    ASSERT_FALSE(call.empty());
    std::string last;
    for (const json& s : call)
        if (s.value("clip", "").find("/music/") == std::string::npos) last = s.value("clip", "");
    EXPECT_NE(last.find("/phone/call_end"), std::string::npos) << "something played after the end sound: " << last;
    game.Send("step 1");
    const json gone = game.Send("find " + kPanel + "/AnswerButton")["found"];
    EXPECT_TRUE(gone.empty() || gone[0]["y"].get<double>() > 720) << "the call panel did not slide away";
    const json lines = game.Send("logs")["lines"];
    for (const json& l : lines) EXPECT_NE(l.value("level", ""), "error") << l.value("text", "");
}

namespace {
class PhoneMonkeyTest : public TestWorld {};
}  // namespace

TEST_F(PhoneMonkeyTest, HalfAnHourOfRandomTapsKeepsThePhoneRingingAndBounded) {
    using namespace engine;
    constexpr double kFrame = 1.0 / 30.0;
    ASSERT_TRUE(app::SetUpContent(E()));
    E().Module<ColliderRaycaster>();
    E().scenes().LoadSceneAsync(0);
    RunFor(4, kFrame);
    ASSERT_NE(PluginManager::Instance, nullptr);
    CategoryManager::SelectedCategory = "Phone";
    SelectionScreenHandler::cameFromSelectionScreen = true;
    PluginManager::Instance->SwitchSceneAndWait(GameScenes::GameScene, true);
    for (int i = 0; i < 600 && !GameScreenHandler::IsGameSceneRevealed; ++i) E().Step(kFrame);
    ASSERT_TRUE(ReceivedCallingManager::instance) << "the phone did not open";
    logs.clear();

    Random monkey(11);
    size_t peak = 0;
    int calls = 0;
    bool wasRinging = false;
    const long frames = static_cast<long>(randomplay::kSeconds / kFrame);
    for (long f = 0; f < frames; ++f) {
        // About three taps a second anywhere but the back button's corner (origin bottom-left).
        if (monkey.Range(0, 10) == 0) {
            Vec2 p{monkey.Range(0.0f, static_cast<float>(Screen::width)), monkey.Range(0.0f, static_cast<float>(Screen::height))};
            if (p.x < Screen::width * 0.2f && p.y > Screen::height * 0.7f) p.y -= Screen::height * 0.5f;
            Input().Push({RawTouchKind::Down, 0, p});
            E().Step(kFrame);
            Input().Push({RawTouchKind::Up, 0, p});
        }
        E().Step(kFrame);
        peak = std::max(peak, E().LiveObjectCount());
        ReceivedCallingManager* phone = ReceivedCallingManager::instance.get();
        ASSERT_NE(phone, nullptr) << "the phone is gone";
        const bool ringing = phone->state() == ReceivedCallingManager::CallState::Ringing;
        if (ringing && !wasRinging) ++calls;
        wasRinging = ringing;
    }
    EXPECT_EQ(E().scenes().ActiveScene()->buildIndex(), static_cast<int>(GameScenes::GameScene));
    // Calls keep coming, at most one a half minute after the last ended: 30 minutes hold 20 to 60.
    const double minutes = randomplay::kSeconds / 60;
    EXPECT_GE(calls, static_cast<int>(minutes * 2 / 3));
    EXPECT_LE(calls, static_cast<int>(minutes * 2));
    EXPECT_LT(peak, 1500u) << "live objects kept growing";
    for (const LogLine& l : logs) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    RecordProperty("peakObjects", static_cast<int>(peak));
    RecordProperty("calls", calls);
}

}  // namespace phone_play_test
