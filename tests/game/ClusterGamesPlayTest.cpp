// The two cluster games played for real. From the grid through the automation driver: in Balloon
// Clusters the last pop of a cluster drops its picture and new clusters come, one per spawn point;
// in Pop to Feed the food of the cluster over the frog is eaten. And each game under half an hour of
// a child's random taps: no crash, and the scene does not pile up objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ControlSession.h"
#include "GridNavigation.h"
#include "RandomPlay.h"
#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/GameScenes.h"
#include "app/PluginManager.h"
#include "balloons/clusters/MultiBalloonSpawnner.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "screens/CategoryManager.h"
#include "screens/SelectionScreenHandler.h"

namespace cluster_games_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool Heard(const json& sounds, const std::string& part) {
    for (const json& s : sounds)
        if (s.value("clip", "").find(part) != std::string::npos) return true;
    return false;
}

std::vector<std::string> Paths(ControlSession& game, const std::string& type) {
    std::vector<std::string> out;
    const json reply = game.Send("find " + type);  // kept: a loop over a part of a temporary reads freed memory
    for (const json& f : reply["found"]) out.push_back(f.value("path", ""));
    return out;
}

class ClusterGamesPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-clusters-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }
    // Opens the game from the grid; the game's root object path on the stage.
    std::string Open(ControlSession& game, const std::string& name) {
        EXPECT_TRUE(grid::OpenGame(game, name)) << name << " did not open from the grid";
        game.Send("step 0.5");
        game.Send("logs");
        return "Stage/" + name;
    }
    static std::vector<std::string> Errors(ControlSession& game) {
        std::vector<std::string> errors;
        const json reply = game.Send("logs");
        for (const json& l : reply["lines"])
            if (l.value("level", "") == "error") errors.push_back(l.value("text", ""));
        return errors;
    }
    fs::path dir;
};

}  // namespace

TEST_F(ClusterGamesPlayTest, TheLastPopOfAClusterDropsItsPictureAndNewClustersComeOnePerSpawnPoint) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    const std::string root = Open(game, "Balloon Clusters");
    const std::string point = root + "/SpawnPoints/Point1";
    ASSERT_EQ(Paths(game, "MultiBalloonInitializer").size(), 3u);
    const std::string picture = point + "/Cluster/Attachment";
    const double hungAt = game.Send("find " + picture)["found"][0]["y"].get<double>();

    game.Send("sounds");
    for (const char* balloon : {"Left", "Center", "Right"}) {
        EXPECT_TRUE(game.Send("find " + point + "/Attachment")["found"].empty()) << "the picture fell early";
        ASSERT_TRUE(game.Send("tap-object " + point + "/Cluster/Balloons/" + balloon)["ok"]);
        EXPECT_TRUE(Heard(game.Send("sounds")["sounds"], "/pop/")) << balloon << " popped without its sound";
        game.Send("step 0.3");
    }
    // The picture has left its cluster and falls.
    const json fallen = game.Send("find " + point + "/Attachment")["found"];
    ASSERT_EQ(fallen.size(), 1u) << "the picture did not drop";
    EXPECT_GT(fallen[0]["y"].get<double>(), hungAt + 20) << "the picture is not falling";  // screen y grows downwards

    game.Send("step 1.4");  // 1.5 s after the last pop new clusters come, and 1.6 s after it the old one goes
    std::map<std::string, int> perPoint;
    for (const std::string& p : Paths(game, "MultiBalloonInitializer")) ++perPoint[p.substr(0, p.rfind("/Cluster"))];
    ASSERT_EQ(perPoint.size(), 3u);
    for (const auto& [where, count] : perPoint) EXPECT_EQ(count, 1) << where;
    EXPECT_EQ(Paths(game, "MultiBalloonTapHandler").size(), 9u) << "the finished cluster was not replaced";
    const std::vector<std::string> errors = Errors(game);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ClusterGamesPlayTest, FoodThatLandsOnTheFrogIsEaten) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    const std::string root = Open(game, "Pop to Feed");
    const std::string point = root + "/SpawnPoints/Point1";  // the cluster over the frog
    game.Send("sounds");
    ASSERT_TRUE(game.Send("tap-object " + point + "/Cluster/Balloons/Left")["ok"]);
    game.Send("step 0.3");
    ASSERT_TRUE(game.Send("tap-object " + point + "/Cluster/Balloons/Right")["ok"]);
    json heard = json::array();
    bool eaten = false;
    for (int i = 0; i < 40 && !eaten; ++i) {
        game.Send("frames 3");
        const json reply = game.Send("sounds");
        for (const json& s : reply["sounds"]) heard.push_back(s);
        eaten = Heard(heard, "/munch_");
    }
    ASSERT_TRUE(eaten) << "no eating sound: the food never reached the frog";
    EXPECT_TRUE(Heard(heard, "/pop/"));
    EXPECT_FALSE(Heard(heard, "/splash_")) << "the frog's food fell in the pond";
    game.Send("step 0.6");
    EXPECT_TRUE(game.Send("find " + point + "/Attachment")["found"].empty()) << "the eaten food is still there";
    game.Send("step 1");
    EXPECT_TRUE(Heard(game.Send("sounds")["sounds"], "/voice/poptofeed/yum")) << "the catch was not praised";
    const std::vector<std::string> errors = Errors(game);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// --- a child let loose on each game ------------------------------------------------------------------

namespace {

class ClusterGamesMonkeyTest : public TestWorld, public ::testing::WithParamInterface<const char*> {};

constexpr double kPlaySeconds = randomplay::kSeconds;
constexpr double kFrame = 1.0 / 30.0;

}  // namespace

TEST_P(ClusterGamesMonkeyTest, HalfAnHourOfRandomTapsNeverCrashesAndKeepsTheSceneBounded) {
    using namespace engine;
    ASSERT_TRUE(app::SetUpContent(E()));
    E().Module<ColliderRaycaster>();
    E().scenes().LoadSceneAsync(0);
    RunFor(6, kFrame);  // past the splash
    ASSERT_NE(PluginManager::Instance, nullptr);
    CategoryManager::SelectedCategory = GetParam();
    SelectionScreenHandler::cameFromSelectionScreen = true;
    PluginManager::Instance->SwitchSceneAndWait(GameScenes::GameScene, true);
    RunFor(4, kFrame);
    ASSERT_TRUE(MultiBalloonSpawnner::instance) << GetParam() << " did not open";

    Random monkey(7);
    size_t peakObjects = 0;
    const long frames = static_cast<long>(kPlaySeconds / kFrame);
    for (long f = 0; f < frames; ++f) {
        // About three taps a second anywhere but the back button's corner (origin bottom-left).
        if (monkey.Range(0, 10) == 0) {
            Vec2 p{monkey.Range(0.0f, static_cast<float>(Screen::width)), monkey.Range(0.0f, static_cast<float>(Screen::height))};
            if (p.x < Screen::width * 0.15f && p.y > Screen::height * 0.75f) p.y -= Screen::height * 0.5f;
            Input().Push({RawTouchKind::Down, 0, p});
            E().Step(kFrame);
            Input().Push({RawTouchKind::Up, 0, p});
        }
        E().Step(kFrame);
        peakObjects = std::max(peakObjects, E().LiveObjectCount());
    }
    EXPECT_EQ(E().scenes().ActiveScene()->buildIndex(), 2) << "the monkey left the game";
    EXPECT_TRUE(MultiBalloonSpawnner::instance) << "the game is gone";
    EXPECT_LT(peakObjects, 1500u) << "live objects kept growing";
    RecordProperty("peakObjects", static_cast<int>(peakObjects));
}

INSTANTIATE_TEST_SUITE_P(Games, ClusterGamesMonkeyTest, ::testing::Values("Balloon Clusters", "Pop to Feed"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace cluster_games_play_test
