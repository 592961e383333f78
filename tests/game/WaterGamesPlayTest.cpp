// The two water balloon games played from the grid through the automation driver: the ropes hang
// at their segment length and swing, a tapped balloon falls, splashes and is replaced; a tap in the
// rolling game makes one balloon that splashes once, and a tap on the back button makes none.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ControlSession.h"
#include "GridNavigation.h"

namespace water_games_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class WaterGamesPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-water-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }
    // Opens the game of that name from the grid and waits until it is revealed.
    static void OpenFromGrid(ControlSession& game, const std::string& name) {
        ASSERT_TRUE(grid::OpenGame(game, name)) << name << " did not open from the grid";
        game.Send("step 1.5");
    }
    static json Component(const json& tree, const std::string& path, const std::string& type) {
        for (const json& o : tree["objects"])
            if (o.value("path", "") == path)
                for (const json& c : o["components"])
                    if (c.value("type", "") == type) return c;
        return json::object();
    }
    static bool Played(ControlSession& game, const std::string& clipPart) {
        bool found = false;
        const json sounds = game.Send("sounds");
        for (const json& s : sounds["sounds"]) found = found || s.value("clip", "").find(clipPart) != std::string::npos;
        if (!found) ADD_FAILURE() << "no " << clipPart << " among " << sounds.dump();
        return found;
    }
    static std::vector<std::string> Errors(ControlSession& game) {
        std::vector<std::string> errors;
        const json logs = game.Send("logs");  // kept: a loop over a part of a temporary would dangle
        for (const json& l : logs["lines"])
            if (l.value("level", "") == "error") errors.push_back(l.value("text", ""));
        return errors;
    }

    fs::path dir;
};

}  // namespace

TEST_F(WaterGamesPlayTest, WaterSplatRopesSwingAndATappedBalloonSplashesAndIsReplaced) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    OpenFromGrid(game, "Water Splat");
    const std::string root = "Stage/Water Splat";
    const std::string ropes = root + "/Ropes/BalloonSpawnTransform_";

    // Three ropes, each a chain at its segment length, and they swing.
    std::vector<json> before;
    const json tree = game.Send("tree");
    for (int i = 0; i < 3; ++i) {
        const json line = Component(tree, ropes + std::to_string(i) + "/Rope", "LineRenderer");
        const json rope = Component(tree, ropes + std::to_string(i) + "/Rope", "Rope");
        ASSERT_TRUE(line.contains("fields")) << "no rope " << i;
        const json& points = line["fields"]["points"];
        const double length = rope["fields"]["ropeSegLen"].get<double>();
        ASSERT_GE(points.size(), 4u);
        for (size_t p = 0; p + 1 < points.size(); ++p) {
            const double gap = std::hypot(points[p][0].get<double>() - points[p + 1][0].get<double>(),
                                          points[p][1].get<double>() - points[p + 1][1].get<double>());
            EXPECT_NEAR(gap, length, 0.1 * length) << "rope " << i << " point " << p;
        }
        before.push_back(points);
    }
    game.Send("step 0.7");
    const json later = game.Send("tree");
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(Component(later, ropes + std::to_string(i) + "/Rope", "LineRenderer")["fields"]["points"], before[i])
            << "rope " << i << " hangs still";

    // Tap the first rope's balloon: it falls with a whoosh...
    const json found = game.Send("find " + ropes + "0/WaterBalloon")["found"];
    ASSERT_EQ(found.size(), 1u);
    game.Send("sounds");
    game.Send("tap " + std::to_string(found[0]["x"].get<double>()) + " " + std::to_string(found[0]["y"].get<double>()));
    EXPECT_TRUE(Played(game, "/water/whoosh_"));
    // ...half a second later its rope holds a new balloon...
    game.Send("step 0.6");
    EXPECT_EQ(game.Send("find " + ropes + "0/WaterBalloon")["found"].size(), 1u) << "the rope was not filled again";
    // ...and within about two seconds it has splashed, once, with the splat sound.
    int splashes = 0;
    for (int wait = 0; wait < 20 && splashes == 0; ++wait) {
        game.Send("step 0.1");
        splashes = Component(game.Send("tree"), root, "BalloonWaterSplatSpawnner")["state"].value("splashes", 0);
    }
    EXPECT_EQ(splashes, 1);
    game.Send("frames 2");  // the splat sound starts on the frame after the splash
    EXPECT_TRUE(Played(game, "/water/splat_"));
    game.Send("step 1");
    EXPECT_EQ(Component(game.Send("tree"), root, "BalloonWaterSplatSpawnner")["state"].value("splashes", 0), 1);
    const std::vector<std::string> errors = Errors(game);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(WaterGamesPlayTest, RollingBalloonsATapMakesOneBalloonThatSplashesOnceAndTheBackButtonMakesNone) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    OpenFromGrid(game, "Rolling Balloons");
    const std::string root = "Stage/Rolling Balloons";
    const auto state = [&] { return Component(game.Send("tree"), root, "RollingBalloonManager")["state"]; };

    // The back button's corner is the interface's: no balloon. (The press is let go off the button.)
    const json back = game.Send("find GameCanvas/TopBar/BackButton")["found"];
    ASSERT_EQ(back.size(), 1u);
    game.Send("down " + std::to_string(back[0]["x"].get<double>()) + " " + std::to_string(back[0]["y"].get<double>()));
    game.Send("move 640 700");
    game.Send("up 640 700");
    game.Send("step 0.2");
    EXPECT_EQ(state().value("balloonsMade", -1), 0);
    EXPECT_EQ(game.Send("scene")["scenes"][0]["index"], 2);

    // A tap in the sky, over the middle gap between the planks: one balloon, a bloop, then one splash.
    game.Send("sounds");
    game.Send("tap 640 200");
    game.Send("step 0.1");
    EXPECT_EQ(state().value("balloonsMade", -1), 1);
    EXPECT_EQ(game.Send("find RollingBalloonSplatHandler")["found"].size(), 1u);
    EXPECT_TRUE(Played(game, "/water/bloop"));
    int splashes = 0;
    for (int wait = 0; wait < 30 && splashes == 0; ++wait) {
        game.Send("step 0.1");
        splashes = state().value("splashes", 0);
    }
    EXPECT_EQ(splashes, 1);
    game.Send("frames 2");  // the splat sound starts on the frame after the splash
    EXPECT_TRUE(Played(game, "/water/splat_"));
    game.Send("step 1.5");
    EXPECT_EQ(state().value("splashes", 0), 1) << "one balloon splashed more than once";
    EXPECT_TRUE(game.Send("find RollingBalloonSplatHandler")["found"].empty());
    const std::vector<std::string> errors = Errors(game);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace water_games_play_test
