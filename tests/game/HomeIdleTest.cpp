// The home view left alone: after two minutes with no touch no new balloons go up, those in
// flight float away and the picture goes still; the first touch sends them up again, at the pace
// they had before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ControlSession.h"
#include "TempFolder.h"

namespace home_idle_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class HomeIdleTest : public ::testing::Test {
protected:
    void TearDown() override { fs::remove(dir.string() + ".log"); }
    TempFolder folder{"tobbi-idle"};
    fs::path dir = folder.path();
};

size_t Balloons(ControlSession& game) { return game.Send("find BalloonTapHandler")["found"].size(); }

}  // namespace

TEST_F(HomeIdleTest, BalloonsStopAfterTwoIdleMinutesAndComeBackAtTheFirstTouch) {
    ControlSession game(dir);
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(game.Send("step 15")["ok"]);
    const size_t playing = Balloons(game);
    ASSERT_GT(playing, 0u);

    ASSERT_TRUE(game.Send("step 100")["ok"]);  // not yet two minutes
    EXPECT_GT(Balloons(game), 0u);

    ASSERT_TRUE(game.Send("step 40")["ok"]);  // two minutes, and time for the last ones to float away
    EXPECT_EQ(Balloons(game), 0u);
    ASSERT_TRUE(game.Send("step 30")["ok"]);
    EXPECT_EQ(Balloons(game), 0u);

    // A touch on the empty sky, away from the play button.
    ASSERT_TRUE(game.Send("tap 40 40")["ok"]);
    ASSERT_TRUE(game.Send("frames 3")["ok"]);
    EXPECT_GE(Balloons(game), 1u);
    ASSERT_TRUE(game.Send("step 12")["ok"]);
    // One spawning chain, as before: about as many as after the start, never twice as many.
    const size_t resumed = Balloons(game);
    EXPECT_GT(resumed, 0u);
    EXPECT_LE(resumed, playing + 2);
    game.Send("quit");
}

}  // namespace home_idle_test
