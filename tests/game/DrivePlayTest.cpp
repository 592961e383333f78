// The drive played from the grid through the driver: taps change lanes while the camera keeps the
// car in view, the car reaches the finish, slows to a stop and the cheer is heard, and the next
// drive of the sequence comes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "ControlSession.h"
#include "GridNavigation.h"

namespace drive_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class DrivePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-drive-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }
    static json StateOf(ControlSession& game, const std::string& type) {
        const json tree = game.Send("tree");
        for (const json& o : tree["objects"])
            if (o.value("activeInHierarchy", false))
                for (const json& c : o["components"])
                    if (c.value("type", "") == type) return c.value("state", json::object());
        return json::object();
    }
    static double ScreenX(ControlSession& game, const json& world) {
        const json r = game.Send("screen " + std::to_string(world[0].get<double>()) + " " +
                                 std::to_string(world[1].get<double>()) + " 0");
        return r["x"].get<double>();
    }
    static bool HasClip(const json& sounds, const std::string& part) {
        for (const json& s : sounds["sounds"])
            if (s.value("clip", "").find(part) != std::string::npos) return true;
        return false;
    }

    fs::path dir;
};

TEST_F(DrivePlayTest, TapsChangeLanesOnTheWayToTheFinishAndTheNextDriveComes) {
    ControlSession game(dir, {"--size", "1280x720", "--seed", "4"});
    ASSERT_TRUE(grid::OpenGame(game, "Drive"));
    game.Send("step 1.5");
    const std::string first = StateOf(game, "GameSequenceHandler").value("currentGame", "");
    ASSERT_EQ(first.rfind("Drive_", 0), 0u) << first;
    json drive = StateOf(game, "DTLManager");
    ASSERT_GT(drive.value("speed", 0.0), 5.0) << "the car is off as the level starts";
    const double carOnScreen = ScreenX(game, drive["vehicle"]);
    game.Send("sounds");

    // Tap after tap, the body swaps lanes, and the camera keeps the car where it was on the screen.
    double lastY = drive["body"][1].get<double>();
    for (int i = 0; i < 4; ++i) {
        game.Send("tap 900 200");
        game.Send("step 1");
        drive = StateOf(game, "DTLManager");
        const double y = drive["body"][1].get<double>();
        EXPECT_GT(std::abs(y - lastY), 2.0) << "tap " << i << " changed lanes";
        lastY = y;
        EXPECT_NEAR(ScreenX(game, drive["vehicle"]), carOnScreen, 2.0);
    }
    EXPECT_TRUE(HasClip(game.Send("sounds"), "drive/lane"));

    // On to the finish: the car stops there and the cheer plays.
    for (int i = 0; i < 40 && StateOf(game, "DTLManager").value("gameOvers", 0) == 0; ++i) game.Send("step 1");
    drive = StateOf(game, "DTLManager");
    ASSERT_EQ(drive.value("gameOvers", 0), 1);
    EXPECT_EQ(drive.value("speed", 1.0), 0.0);
    EXPECT_TRUE(HasClip(game.Send("sounds"), "voice/drive/finish"));

    std::string next;
    for (int i = 0; i < 30 && next.empty(); ++i) {
        game.Send("step 0.5");
        const json s = StateOf(game, "GameSequenceHandler");
        if (s.value("phase", "") == "playing" && s.value("currentGame", "") != first) next = s["currentGame"];
    }
    EXPECT_TRUE(next == "Drive_3" || next == "Drive_4") << next;
    const json logs = game.Send("logs");
    for (const json& l : logs["lines"]) EXPECT_NE(l.value("level", ""), "error") << l.value("text", "");
}

}  // namespace

}  // namespace drive_play_test
