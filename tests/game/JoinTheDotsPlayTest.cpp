// Join the dots played from the grid through the automation driver: a dot out of order does nothing,
// the dots touched in order draw every line and pop every dot, and the finished picture speaks its
// name, flies away as a balloon and is followed by the next picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ControlSession.h"
#include "GridNavigation.h"

namespace join_the_dots_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kManager = "Stage/Join The Dots";

// The helpers read the game only through driver replies in JSON. Components and fields that are
// absent fall back to defaults, so an absent object fails an expectation or keeps a wait going
// instead of throwing.
class JoinTheDotsPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("tobbi-jtd-play-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        // The log lies beside the directory, not in it, so remove_all leaves it behind.
        fs::remove(dir.string() + ".log");
    }

    // Takes the first match in tree order among objects active in the hierarchy. Without a match
    // it returns an empty object and leaves path untouched.
    static json StateOf(const json& objects, const std::string& type, std::string* path = nullptr) {
        for (const json& o : objects)
            for (const json& c : o.value("components", json::array()))
                if (c.value("type", "") == type && o.value("activeInHierarchy", false)) {
                    if (path) *path = o.value("path", "");
                    return c.value("state", json::object());
                }
        return json::object();
    }
    // The picture waiting for its dots: its path and run-time state, once the first dot has popped.
    static std::optional<std::pair<std::string, json>> WaitingPicture(ControlSession& game) {
        // Waits at most 40 steps of 0.25 s, 10 s of game time.
        for (int wait = 0; wait < 40; ++wait) {
            const json objects = game.Send("tree")["objects"];
            std::string path;
            const json picture = StateOf(objects, "JoinTheDotsObject", &path);
            // The defaults make an absent manager or picture count as not ready. A released
            // balloon listed before the new picture also keeps the wait going, since StateOf sees
            // only the first one.
            if (StateOf(objects, "JoinTheDotsManager").value("isSpawnned", false) && !picture.value("released", true))
                return std::make_pair(path, picture);
            game.Send("step 0.25");
        }
        return std::nullopt;
    }
    // Uses the dot positions of the snapshot passed in, so the picture must not have moved since.
    // The screen command turns a position into the coordinates that tap expects, and the two
    // frames let the game handle the tap before the next command.
    static void TapDot(ControlSession& game, const json& picture, int i) {
        const json& p = picture["dot" + std::to_string(i)];
        const json s = game.Send("screen " + std::to_string(p[0].get<double>()) + " " + std::to_string(p[1].get<double>()));
        game.Send("tap " + std::to_string(s["x"].get<double>()) + " " + std::to_string(s["y"].get<double>()));
        game.Send("frames 2");
    }
    static int Heard(const json& sounds, const std::string& part) {
        int n = 0;
        for (const json& s : sounds) n += s.value("clip", "").find(part) != std::string::npos;
        return n;
    }
    // Looks the picture up by path, not by type alone as StateOf does, so another picture in the
    // tree can't be mistaken for it. Gives an empty object once the picture is gone.
    static json PictureState(ControlSession& game, const std::string& path) {
        const json objects = game.Send("tree")["objects"];
        for (const json& o : objects)
            if (o.value("path", "") == path)
                for (const json& c : o.value("components", json::array()))
                    if (c.value("type", "") == "JoinTheDotsObject") return c.value("state", json::object());
        return json::object();
    }

    fs::path dir;
};

}  // namespace

TEST_F(JoinTheDotsPlayTest, DotsInOrderDrawThePictureWhichSpeaksFliesAwayAndTheNextComes) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Join The Dots"));
    const auto waiting = WaitingPicture(game);
    ASSERT_TRUE(waiting) << "no picture came";
    const auto& [path, picture] = *waiting;
    const int dots = static_cast<int>(picture.value("dots", 0));
    ASSERT_GE(dots, 8);
    ASSERT_LE(dots, 14);
    EXPECT_EQ(picture.value("dotsPopped", 0), 1) << "the first dot pops by itself";
    const int firstPicture = static_cast<int>(StateOf(game.Send("tree")["objects"], "JoinTheDotsManager")["pictureIndex"]);

    // Out of order: dot 3 before dot 1 does nothing.
    game.Send("sounds");
    TapDot(game, picture, 3);
    json state = PictureState(game, path);
    EXPECT_EQ(state.value("dotsPopped", 0), 1);
    EXPECT_EQ(state.value("linesDrawn", 0), 0);
    EXPECT_EQ(Heard(game.Send("sounds")["sounds"], "/pop/"), 0);

    // Dot 0 popped by itself, so with 8 dots this taps 1 to 7, which gives 7 lines and 7 pop
    // sounds but 8 popped dots.
    for (int i = 1; i < dots; ++i) TapDot(game, picture, i);
    game.Send("step 0.3");
    state = PictureState(game, path);
    EXPECT_EQ(state.value("dotsPopped", 0), dots) << "every dot popped";
    EXPECT_EQ(state.value("linesDrawn", 0), dots - 1) << "every line drawn";
    const json popSounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(Heard(popSounds, "/pop/"), dots - 1);
    EXPECT_EQ(Heard(popSounds, "/victory/"), 1);

    // 0.5 s later the picture shows, its name 0.75 s after that; it flies 2 s after showing.
    game.Send("step 1.2");
    // Now about 1.5 s after the last dot: past the name at 1.25 s, before the flight at 2.5 s. The
    // next step of 1.5 s passes that too.
    state = PictureState(game, path);
    EXPECT_TRUE(state.value("showsPicture", false));
    EXPECT_EQ(Heard(game.Send("sounds")["sounds"], "voice/jointhedots/"), 1) << "the picture says its name";
    EXPECT_FALSE(state.value("released", true));
    game.Send("step 1.5");
    EXPECT_TRUE(PictureState(game, path).value("released", false)) << "the picture flies as a balloon";
    const double startY = game.Send("find " + path)["found"][0]["y"].get<double>();
    game.Send("step 1");
    // Screen y grows downwards, so rising makes it smaller.
    EXPECT_LT(game.Send("find " + path)["found"][0]["y"].get<double>(), startY - 50) << "and rises";

    // Its string reaches the detector: the next picture comes, a different one.
    std::optional<std::pair<std::string, json>> next;
    for (int wait = 0; wait < 12 && !next; ++wait) {
        game.Send("step 0.5");
        const json objects = game.Send("tree")["objects"];
        // One tree dump serves all three checks. A counter of 0 means no dot of the new picture
        // has been joined yet, and the changed index rules out the finished picture.
        if (StateOf(objects, "JoinTheDotsManager").value("isSpawnned", false) &&
            StateOf(objects, "JoinTheDotsManager").value("counter", -1) == 0 &&
            StateOf(objects, "JoinTheDotsManager").value("pictureIndex", -1) != firstPicture)
            next = WaitingPicture(game);
    }
    ASSERT_TRUE(next) << "no next picture";
    EXPECT_FALSE(next->second.value("released", true));
    bool errors = false;
    // The lines are copied into a named value because looping directly over a part of the
    // temporary reply would leave the loop with a dangling reference.
    const json lines = game.Send("logs")["lines"];
    for (const json& l : lines) errors = errors || l.value("level", "") == "error";
    EXPECT_FALSE(errors);
}

}  // namespace join_the_dots_play_test
