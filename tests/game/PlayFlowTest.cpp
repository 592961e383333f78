// The first playable, end to end through the automation driver: start, splash, home view, a popped
// home balloon, the grid, a letters game with its finger and speaking balloons, back, and the rate
// prompt on the fifth return.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ControlSession.h"
#include "GridNavigation.h"
#include "TempFolder.h"

namespace play_flow_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class PlayFlowTest : public ::testing::Test {
protected:
    void TearDown() override { fs::remove(dir.string() + ".log"); }
    TempFolder folder{"tobbi-play"};
    fs::path dir = folder.path();
};

bool Has(const json& list, const char* key, const std::string& part) {
    for (auto& e : list)
        if (e.value(key, "").find(part) != std::string::npos) return true;
    return false;
}

const std::string kTiles = "SelectionView/SelectionCanvas/GridArea/ScrollView/Viewport/Content/Tile";

}  // namespace

TEST_F(PlayFlowTest, AChildPlaysThroughTheFirstGamesAndComesBack) {
    ControlSession game(dir);
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(game.Send("step 5")["ok"]);  // the splash, then the first home balloons rise into view
    EXPECT_EQ(game.Send("scene")["scenes"][0]["index"], 1);

    // A balloon floating over the home view pops under a tap.
    const json homeBalloons = game.Send("find BalloonTapHandler")["found"];
    ASSERT_FALSE(homeBalloons.empty());
    game.Send("sounds");
    const json home = homeBalloons[0];
    ASSERT_TRUE(game.Send("tap " + std::to_string(home["x"].get<double>()) + " " +
                          std::to_string(home["y"].get<double>()))["ok"]);
    game.Send("frames 2");
    EXPECT_TRUE(Has(game.Send("sounds")["sounds"], "clip", "pop_"));

    // Play brings in the grid; the letters tile opens its game.
    ASSERT_TRUE(game.Send("tap-object HomeView/Zoom/PlayButton")["ok"]);
    ASSERT_TRUE(grid::WaitForGrid(game));  // on a first launch the grid scrolls through every game first
    ASSERT_TRUE(game.Send("tap-object " + kTiles + "1")["ok"]);
    game.Send("step 3.5");
    EXPECT_EQ(game.Send("scene")["scenes"][0]["index"], 2);
    const json events = game.Send("events")["events"];
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["name"], "games_clicked");
    EXPECT_EQ(events.back()["params"]["game_name"], "Letters");

    // Balloons rise, and the tutorial finger points at the first one.
    json balloons = game.Send("find BalloonTapHandler")["found"];
    ASSERT_FALSE(balloons.empty());
    const double y0 = balloons[0]["y"].get<double>();
    game.Send("step 0.5");
    balloons = game.Send("find BalloonTapHandler")["found"];
    ASSERT_FALSE(balloons.empty());
    EXPECT_LT(balloons[0]["y"].get<double>(), y0);  // screen y shrinks as it rises
    const json fingers = game.Send("find FingerTapScript")["found"];
    ASSERT_EQ(fingers.size(), 1u);
    EXPECT_EQ(fingers[0]["path"].get<std::string>().rfind(balloons[0]["path"].get<std::string>(), 0), 0u);

    // Popping it: the visit's pop sound and the letter's voice together, and tinted bits.
    game.Send("sounds");
    ASSERT_TRUE(game.Send("tap-object " + balloons[0]["path"].get<std::string>())["ok"]);
    const json sounds = game.Send("sounds")["sounds"];
    EXPECT_TRUE(Has(sounds, "clip", "pop_"));
    EXPECT_TRUE(Has(sounds, "clip", "voice/letters/"));
    EXPECT_FALSE(game.Send("find ParticleColorHandler")["found"].empty());

    // Back to the grid, with the length of the visit.
    ASSERT_TRUE(game.Send("tap-object GameCanvas/TopBar/BackButton")["ok"]);
    game.Send("step 2");
    EXPECT_EQ(game.Send("scene")["scenes"][0]["index"], 1);
    const json afterBack = game.Send("events")["events"];
    ASSERT_FALSE(afterBack.empty());
    EXPECT_EQ(afterBack.back()["name"], "game_length");
    EXPECT_EQ(afterBack.back()["params"].value("sec_0_30", ""), "Letters");  // a visit of a few seconds

    // Four more visits; the fifth return asks the platform for a review.
    for (int visit = 2; visit <= 5; ++visit) {
        EXPECT_EQ(game.Send("prefs")["prefs"].value("NativeCounterPref", "0"), "0") << visit;
        game.Send("step 3");
        ASSERT_TRUE(game.Send("tap-object " + kTiles + "0")["ok"]) << visit;
        game.Send("step 3.5");
        ASSERT_TRUE(game.Send("tap-object GameCanvas/TopBar/BackButton")["ok"]) << visit;
        game.Send("step 2.5");
    }
    EXPECT_EQ(game.Send("prefs")["prefs"].value("NativeCounterPref", ""), "1");
}

}  // namespace play_flow_test
