// The themed balloons and the memory boxes, each played from the grid through the automation
// driver: what a child sees and hears when it touches the wrong thing and then the right one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ControlSession.h"
#include "GridNavigation.h"

namespace balloon_games_flow_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The window is opened at this size through --size, and the margins in ThemedBalloons are
// fractions of it, so both have to use the same two constants.
constexpr int kWidth = 1280, kHeight = 720;

class BalloonGamesFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep the directories apart when several tests
        // run at once.
        dir = fs::temp_directory_path() / ("tobbi-games-flow-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a directory of the same name, so it is cleared
        // before use as well as after.
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        // The log's name is the directory's path plus ".log", which puts it beside the directory
        // and out of reach of the remove_all above.
        fs::remove(dir.string() + ".log");
    }

    static bool OpenGame(ControlSession& game, const std::string& name) { return grid::OpenGame(game, name); }
    // Matches any part of the clip name, so a prefix such as "voice/memoryboxes/wrong_" accepts
    // whichever of several recordings was picked.
    static bool Heard(const json& sounds, const std::string& part) {
        for (const json& s : sounds)
            if (s.value("clip", "").find(part) != std::string::npos) return true;
        return false;
    }
    static void Tap(ControlSession& game, double x, double y) {
        game.Send("tap " + std::to_string(x) + " " + std::to_string(y));
    }

    fs::path dir;
};

struct OnScreenBalloon {
    double x = 0, y = 0;  // the body's centre, in screen pixels
    bool matching = false;
};

// The balloons well inside the screen, each with whether its picture is the board's.
std::vector<OnScreenBalloon> ThemedBalloons(ControlSession& game) {
    // Held by value, so the list does not depend on how long the reply object lives.
    const json objects = game.Send("tree")["objects"];
    std::string board;
    // The board gets a pass of its own, because a balloon may be listed before it and could not be
    // judged yet.
    for (const json& o : objects)
        if (o.value("path", "").ends_with("/Board/Picture")) board = o["components"][0]["fields"].value("sprite", "");
    std::vector<OnScreenBalloon> found;
    OnScreenBalloon current;
    bool haveBody = false;
    // All the balloons share the same paths, so only the order links a picture to its body: a body
    // is remembered until the next attachment completes it. A body that never gets an attachment
    // is replaced by the next body and is not reported.
    for (const json& o : objects) {
        const std::string path = o.value("path", "");
        if (!path.ends_with("/Balloons/Balloon/Body") && !path.ends_with("/Balloons/Balloon/Attachment")) continue;
        if (!o.contains("screenRect")) continue;
        const json& r = o["screenRect"];
        if (path.ends_with("/Body")) {
            // The centre is the corner plus half the size: x 600 and w 80 give 640. The two-value
            // list also sets matching back to false.
            current = {r["x"].get<double>() + r["w"].get<double>() / 2, r["y"].get<double>() + r["h"].get<double>() / 2};
            haveBody = true;
        } else if (haveBody) {
            // With no board found nothing counts as matching; otherwise a picture without a sprite
            // would equal the empty board name.
            current.matching = !board.empty() && o["components"][0]["fields"].value("sprite", "") == board;
            // At 1280 by 720 this keeps centres between 128 and 1152 across and between 216 and
            // 612 down, so a balloon is still on screen when the tap on it arrives.
            if (current.x > 0.1 * kWidth && current.x < 0.9 * kWidth && current.y > 0.3 * kHeight &&
                current.y < 0.85 * kHeight)
                found.push_back(current);
            haveBody = false;
        }
    }
    return found;
}

// Returns the first component of that type on an object with exactly this path, as a copy, or an
// empty object when nothing fits.
json Component(const json& objects, const std::string& path, const std::string& type) {
    for (const json& o : objects)
        if (o.value("path", "") == path)
            for (const json& c : o.value("components", json::array()))
                if (c.value("type", "") == type) return c;
    return json::object();
}

}  // namespace

TEST_F(BalloonGamesFlowTest, ThemedAWrongBalloonStaysAndSaysSoTheMatchingOnePopsWithTheRightVoice) {
    ControlSession game(dir, {"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(OpenGame(game, "Themed Balloons"));

    OnScreenBalloon wrong, right;
    bool haveWrong = false, haveRight = false;
    // Gives the spawner up to 40 x 0.25 = 10 seconds. Both flags start afresh on each pass,
    // because the two positions have to come from the same snapshot: one kept from an earlier pass
    // would be out of date.
    for (int wait = 0; wait < 40 && !(haveWrong && haveRight); ++wait) {
        game.Send("step 0.25");
        haveWrong = haveRight = false;
        for (const OnScreenBalloon& b : ThemedBalloons(game)) {
            if (b.matching && !haveRight) right = b, haveRight = true;
            if (!b.matching && !haveWrong) wrong = b, haveWrong = true;
        }
    }
    ASSERT_TRUE(haveWrong && haveRight) << "no matching and other balloon came up together";

    const size_t before = game.Send("find ThemedBalloonTapHandler")["found"].size();
    // These two replies are dropped on purpose: the checks below count on the next readings
    // holding only what came after the tap.
    game.Send("sounds");
    game.Send("logs");
    Tap(game, wrong.x, wrong.y);
    game.Send("frames 2");
    json sounds = game.Send("sounds")["sounds"];
    EXPECT_TRUE(Heard(sounds, "voice/themedballoons/wrong_"));
    EXPECT_FALSE(Heard(sounds, "/pop/"));
    bool cannot = false;
    const json lines = game.Send("logs")["lines"];
    // The whole text has to be equal, not just a part of it, and one such line anywhere in the
    // reply is enough.
    for (const json& l : lines) cannot = cannot || l.value("text", "") == "Cannot Pop";
    EXPECT_TRUE(cannot);
    EXPECT_EQ(game.Send("find ThemedBalloonTapHandler")["found"].size(), before) << "the wrong balloon stays";

    // The matching one moved on a little meanwhile: look it up again.
    for (const OnScreenBalloon& b : ThemedBalloons(game))
        if (b.matching) right = b;
    // The loop above keeps the last match it meets, and leaves the older position in place when it
    // meets none, so a tap goes out either way.
    Tap(game, right.x, right.y);
    game.Send("frames 2");
    EXPECT_TRUE(Heard(game.Send("sounds")["sounds"], "/pop/"));
    // The pop is checked within two frames, the praise only after this pause, so the sounds are
    // read twice.
    game.Send("step 0.3");
    EXPECT_TRUE(Heard(game.Send("sounds")["sounds"], "voice/themedballoons/right_"));
    // The popped balloon is gone; the spawner may have sent a new one up meanwhile.
    EXPECT_LE(game.Send("find ThemedBalloonTapHandler")["found"].size(), before);
}

TEST_F(BalloonGamesFlowTest, MemoryAWrongBoxBlocksClicksThenFreesThemTheRightOneGivesTheFriendItsBalloon) {
    ControlSession game(dir, {"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(OpenGame(game, "Memory Boxes"));
    const std::string root = "Stage/Memory Boxes";
    const auto box = [&](int i) { return root + "/Boxes/Box" + std::to_string(i); };
    // True only when all three boxes report canClick, so a single blocked box counts as blocked.
    const auto clickable = [&](const json& objects) {
        bool all = true;
        for (int i = 0; i < 3; ++i) all = all && Component(objects, box(i), "BoxScript")["state"].value("canClick", false);
        return all;
    };

    json objects;
    // Looks first and steps afterwards, for at most 30 x 0.25 = 7.5 seconds. The snapshot that
    // ended the wait is the one the state is read from below.
    for (int wait = 0; wait < 30; ++wait) {
        objects = game.Send("tree")["objects"];
        if (clickable(objects)) break;
        game.Send("step 0.25");
    }
    ASSERT_TRUE(clickable(objects)) << "the friend never asked";
    const json state = Component(objects, root, "MemoryBoxPopManager")["state"];
    // The fallback of -1 is stopped by the assertion below, before a box path is built from it.
    const int target = static_cast<int>(state.value("randomBoxIndex", -1));
    const long long firstFriend = state.value("randomCharacterIndex", -1);
    ASSERT_GE(target, 0);
    // The neighbour, wrapping round: target 2 gives box 0. It can never be the target itself.
    const int wrong = (target + 1) % 3;

    game.Send("sounds");
    ASSERT_TRUE(game.Send("tap-object " + box(wrong))["ok"]);
    game.Send("step 1.2");
    EXPECT_TRUE(Heard(game.Send("sounds")["sounds"], "voice/memoryboxes/wrong_"));
    EXPECT_FALSE(clickable(game.Send("tree")["objects"])) << "clicks are blocked after a wrong box";
    game.Send("tap-object " + box(target));  // ignored while blocked
    // 1.2 + 0.5 = 1.7 seconds since the wrong box, just past the 1.5 second block, while the check
    // before it fell inside.
    game.Send("step 0.5");
    objects = game.Send("tree")["objects"];
    EXPECT_TRUE(clickable(objects)) << "and free again 1.5 s after it";

    ASSERT_TRUE(game.Send("tap-object " + box(target))["ok"]);
    game.Send("step 2.6");
    EXPECT_TRUE(Heard(game.Send("sounds")["sounds"], "voice/memoryboxes/right_"));
    // Stays empty when no balloon is in the hand, and the check on the sprite name then fails.
    std::string held;
    objects = game.Send("tree")["objects"];
    for (const json& o : objects)
        if (o.value("path", "").ends_with("/Hand/Balloon")) held = o["components"][0]["fields"].value("sprite", "");
    EXPECT_NE(held.find("MemoryBoxes/held_"), std::string::npos) << "the friend holds its balloon";

    game.Send("step 4");  // the friend goes, a new one comes
    for (int wait = 0; wait < 30; ++wait) {
        objects = game.Send("tree")["objects"];
        if (clickable(objects)) break;
        game.Send("step 0.25");
    }
    EXPECT_TRUE(clickable(objects)) << "a new turn asks again";
    // Clickable boxes alone could still belong to the old turn; a different character shows that a
    // new friend has come.
    EXPECT_NE(Component(objects, root, "MemoryBoxPopManager")["state"].value("randomCharacterIndex", -1), firstFriend);
}

}  // namespace balloon_games_flow_test
