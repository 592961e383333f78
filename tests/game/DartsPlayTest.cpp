// Darts from the grid through the real program: a touch on a balloon pops nothing; a drag on the
// dart and its release throws it with a whoosh, pops the balloons in its path with their sound,
// lets it fall and settle on the grass; the grid of slots fills up again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ControlSession.h"
#include "DriverPlayTest.h"
#include "GridNavigation.h"

namespace darts_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class DartsPlayTest : public DriverPlayTest {
protected:
    static std::string At(double x, double y) { return std::to_string(x) + " " + std::to_string(y); }
};

TEST_F(DartsPlayTest, ADraggedDartPopsTheBalloonsInItsPathFallsSettlesAndTheGridFillsAgain) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Darts")) << "darts did not open from the grid";
    game.Send("step 1.5");
    const std::string spawner = "Stage/Darts";
    EXPECT_EQ(State(game, spawner, "DartBalloonSpawnner").value("filledSlots", -1), 9);
    EXPECT_EQ(Found(game, "FingerDragDropTutoScript").size(), 1u) << "the hint hand shows on the first visit";

    // A finger on a balloon does nothing to it.
    const json balloons = Found(game, "DartBalloonPopHandler");
    ASSERT_EQ(balloons.size(), 9u);
    game.Send("sounds");
    game.Send("tap " + At(balloons[0]["x"], balloons[0]["y"]));
    game.Send("step 0.5");
    EXPECT_EQ(Found(game, "DartBalloonPopHandler").size(), 9u);
    EXPECT_EQ(Count(game.Send("sounds")["sounds"], "/pop/"), 0);
    EXPECT_TRUE(Found(game, "FingerDragDropTutoScript").empty()) << "a touch hides the hint hand";

    // A short drag straight up from the dart, and let go.
    const json dart = Found(game, "DartController");
    ASSERT_EQ(dart.size(), 1u);
    const double x = dart[0]["x"], y = dart[0]["y"];
    game.Send("down " + At(x, y));
    game.Send("frames 2");
    for (int i = 1; i <= 6; ++i) {
        game.Send("move " + At(x, y - 10.0 * i));  // 60 px: under a unit at 720 px
        game.Send("frames 1");
    }
    game.Send("up " + At(x, y - 60));
    game.Send("step 4");

    const json sounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(Count(sounds, "/darts/throw"), 1);
    EXPECT_EQ(Count(sounds, "/darts/fall"), 1);
    EXPECT_EQ(Count(sounds, "/darts/ground"), 1);
    const int pops = Count(sounds, "/pop/");
    EXPECT_GE(pops, 2) << "the dart went up the middle column";
    EXPECT_EQ(static_cast<int>(Found(game, "DartBalloonPopHandler").size()), 9 - pops);
    bool fell = false, settled = false;
    const json lines = game.Send("logs")["lines"];
    for (const json& l : lines) {
        fell = fell || l.value("text", "") == "FallingDown";
        settled = settled || (fell && l.value("text", "") == "Grounded Back");
    }
    EXPECT_TRUE(fell) << lines.dump();
    EXPECT_TRUE(settled);
    const json rest = State(game, spawner + "/Dart", "DartController");
    EXPECT_FALSE(rest.value("isShooted", true));
    EXPECT_TRUE(rest.value("isGroundedRegistered", false));

    // Throw again from wherever it lies until fewer than half the slots are left: as the dart comes
    // to rest the empty slots fill again (pops only ever lower the count).
    const auto filled = [&] { return State(game, spawner, "DartBalloonSpawnner").value("filledSlots", -1); };
    bool refilled = false;
    for (int attempt = 0; attempt < 12 && !refilled; ++attempt) {
        const int before = filled();
        const json now = Found(game, "DartController");
        const double dx = now[0]["x"], dy = now[0]["y"];
        const double aim = (attempt % 3 - 1) * 80.0;  // up-left, straight up, up-right
        game.Send("down " + At(dx, dy));
        game.Send("frames 2");
        for (int i = 1; i <= 6; ++i) {
            game.Send("move " + At(dx + aim * i / 6, dy - 15.0 * i));
            game.Send("frames 1");
        }
        game.Send("up " + At(dx + aim, dy - 90));
        game.Send("step 6");
        refilled = filled() > before;
    }
    // A tip still rising past the top row may pop a new balloon at once: at least half are back.
    EXPECT_TRUE(refilled) << "the slots did not refill";
    EXPECT_GE(filled(), 5);
    const json later = game.Send("logs")["lines"];
    for (const json& l : later)
        EXPECT_NE(l.value("level", ""), "error") << l.value("text", "");
}

}  // namespace

}  // namespace darts_play_test
