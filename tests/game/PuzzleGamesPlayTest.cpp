// Connect the dots, the slide puzzle and the jigsaw played from the grid through the driver: the
// crayon dragged through the dots in order finishes the picture and says the numbers; strips dragged
// onto their slots put the picture together; pieces dropped into their places (and one on the wrong
// place, which goes back) complete the jigsaw; each time the sequence moves on to its next level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ControlSession.h"
#include "DragPlay.h"
#include "GridNavigation.h"

namespace puzzle_games_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class PuzzleGamesPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-puzzles-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }

    // The state of the first active component of `type`.
    static json StateOf(ControlSession& game, const std::string& type) {
        const json tree = game.Send("tree");
        for (const json& o : tree["objects"])
            if (o.value("activeInHierarchy", false))
                for (const json& c : o["components"])
                    if (c.value("type", "") == type) return c.value("state", json::object());
        return json::object();
    }
    // Screen centres of the active objects with a component of `type`, by the number that ends their
    // name ("DOT 3" is 3, "Strip0" is 0).
    static std::map<int, dragplay::Spot> Spots(ControlSession& game, const std::string& type) {
        std::map<int, dragplay::Spot> spots;
        const json found = game.Send("find " + type);
        for (const json& f : found["found"]) {
            const std::string path = f.value("path", "");
            size_t end = path.find('#') == std::string::npos ? path.size() : path.find('#');
            size_t begin = end;
            while (begin > 0 && std::isdigit(static_cast<unsigned char>(path[begin - 1]))) --begin;
            if (begin < end) spots[std::stoi(path.substr(begin, end - begin))] = {f["x"].get<double>(), f["y"].get<double>()};
        }
        return spots;
    }
    // Waits until the sequence plays a level other than `level`; "" when none comes.
    static std::string NextLevel(ControlSession& game, const std::string& level) {
        for (int i = 0; i < 40; ++i) {
            game.Send("step 0.5");
            const json s = StateOf(game, "GameSequenceHandler");
            if (s.value("phase", "") == "playing" && s.value("currentGame", "") != level) return s["currentGame"];
        }
        return "";
    }
    static std::string Errors(ControlSession& game) {
        std::string errors;
        const json logs = game.Send("logs");
        for (const json& l : logs["lines"])
            if (l.value("level", "") == "error") errors += l.value("text", "") + "\n";
        return errors;
    }
    static std::string Level(ControlSession& game) {
        return StateOf(game, "GameSequenceHandler").value("currentGame", "");
    }
    // Opens the category from the grid, waits `seconds` for the level to come in and forgets the sounds
    // and log lines so far; the level in play, or "" when none.
    static std::string OpenLevel(ControlSession& game, const std::string& category, double seconds) {
        if (!grid::OpenGame(game, category)) return "";
        game.Send("step " + std::to_string(seconds));
        game.Send("sounds");
        Errors(game);
        return Level(game);
    }
    // The picture's words said once, then the sequence's next level of the same game, and no error.
    static void ExpectCheeredThenNext(ControlSession& game, const json& sounds, const std::string& level,
                                      const std::string& prefix) {
        EXPECT_EQ(dragplay::Count(sounds, "clip", "/done_"), 1) << sounds.dump();
        const std::string next = NextLevel(game, level);
        EXPECT_EQ(next.rfind(prefix, 0), 0u) << next;
        EXPECT_EQ(Errors(game), "");
    }
    static std::string At(const char* verb, dragplay::Spot s) {
        return std::string(verb) + " " + std::to_string(s.x) + " " + std::to_string(s.y);
    }

    fs::path dir;
};

TEST_F(PuzzleGamesPlayTest, ConnectTheDotsDraggingTheCrayonThroughTheDotsFinishesThePicture) {
    ControlSession game(dir, {"--size", "1280x720", "--seed", "3"});
    const std::string level = OpenLevel(game, "Connect The Dots", 3);  // the dots fly in
    ASSERT_EQ(level.rfind("ConnectTheDots_", 0), 0u) << level;
    const std::map<int, dragplay::Spot> dots = Spots(game, "Tappable");
    ASSERT_GE(dots.size(), 5u);
    ASSERT_LE(dots.size(), 10u);
    const json found = game.Send("find CTDPen")["found"];
    ASSERT_EQ(found.size(), 1u);

    // The finger holds the crayon by its middle and brings its point (waiting on dot 1) to each dot.
    dragplay::Spot at{found[0]["x"].get<double>(), found[0]["y"].get<double>()};
    const dragplay::Spot hold{at.x - dots.at(1).x, at.y - dots.at(1).y};
    game.Send(At("down", at));
    game.Send("frames 2");
    for (int k = 2; k <= static_cast<int>(dots.size()); ++k) {
        const dragplay::Spot to{dots.at(k).x + hold.x, dots.at(k).y + hold.y};
        for (int i = 1; i <= 6; ++i) {
            game.Send(At("move", {at.x + (to.x - at.x) * i / 6, at.y + (to.y - at.y) * i / 6}));
            game.Send("frames 1");
        }
        at = to;
        game.Send("frames 20");  // the crayon catches up and rests on the dot
        EXPECT_EQ(StateOf(game, "CTDHandler").value("connections", -1), k - 1) << "dot " << k;
    }
    game.Send(At("up", at));
    game.Send("step 1");
    const json state = StateOf(game, "CTDHandler");
    EXPECT_TRUE(state.value("completed", false)) << state.dump();
    EXPECT_EQ(state.value("currentDotIndex", -1), 0);
    const json sounds = game.Send("sounds")["sounds"];
    for (int k = 2; k <= static_cast<int>(dots.size()); ++k)  // "one" was said as play began
        EXPECT_EQ(dragplay::Count(sounds, "clip", "/n_" + std::to_string(k) + "."), 1) << "the number " << k << " is said";
    ExpectCheeredThenNext(game, sounds, level, "ConnectTheDots_");
}

TEST_F(PuzzleGamesPlayTest, SlidePuzzleStripsDraggedOntoTheirSlotsMakeThePictureWhole) {
    ControlSession game(dir, {"--size", "1280x720", "--seed", "4"});
    const std::string level = OpenLevel(game, "Slide Puzzle", 1.5);
    ASSERT_EQ(level.rfind("SlidePuzzle_", 0), 0u) << level;
    ASSERT_NE(StateOf(game, "SlidePuzzleManager").value("order", ""), "0,1,2") << "never starts solved";
    const std::map<int, dragplay::Spot> slots = Spots(game, "Container");
    ASSERT_EQ(slots.size(), 3u);
    // The leftmost slot that holds the wrong strip gets its own strip, until all are in order.
    for (int move = 0; move < 3 && !StateOf(game, "SlidePuzzleManager").value("solved", false); ++move) {
        const std::string order = StateOf(game, "SlidePuzzleManager").value("order", "");
        std::vector<int> bySlot;
        for (char c : order)
            if (std::isdigit(static_cast<unsigned char>(c))) bySlot.push_back(c - '0');
        ASSERT_EQ(bySlot.size(), 3u) << order;
        int slot = 0;
        while (bySlot[static_cast<size_t>(slot)] == slot) ++slot;
        const std::map<int, dragplay::Spot> strips = Spots(game, "Draggable");
        dragplay::Drag(game, strips.at(slot), slots.at(slot), 20);
        game.Send("step 1");
    }
    const json state = StateOf(game, "SlidePuzzleManager");
    EXPECT_TRUE(state.value("solved", false)) << state.dump();
    EXPECT_EQ(state.value("order", ""), "0,1,2");
    const json sounds = game.Send("sounds")["sounds"];
    EXPECT_GE(dragplay::Count(sounds, "clip", "slidepuzzle/slide"), 1) << sounds.dump();
    ExpectCheeredThenNext(game, sounds, level, "SlidePuzzle_");
}

TEST_F(PuzzleGamesPlayTest, JigsawPiecesDroppedInTheirPlacesCompleteThePicture) {
    ControlSession game(dir, {"--size", "1280x720", "--seed", "5"});
    const std::string level = OpenLevel(game, "Jigsaw", 3.5);  // the pieces slide in
    ASSERT_EQ(level.rfind("Jigsaw_", 0), 0u) << level;
    const std::map<int, dragplay::Spot> slots = Spots(game, "Container");
    std::map<int, dragplay::Spot> pieces = Spots(game, "Draggable");
    ASSERT_EQ(slots.size(), 4u);
    ASSERT_EQ(pieces.size(), 4u);

    // A piece let go on another piece's place is not taken and goes back.
    dragplay::Drag(game, pieces.at(0), slots.at(3), 20);
    game.Send("step 2.5");
    EXPECT_EQ(StateOf(game, "JigsawRandomGameManager").value("placed", -1), 0);
    pieces = Spots(game, "Draggable");
    for (int k = 0; k < 4; ++k) {
        dragplay::Drag(game, pieces.at(k), slots.at(k), 20);
        game.Send("step 0.5");
        EXPECT_EQ(StateOf(game, "JigsawRandomGameManager").value("placed", -1), k + 1) << "piece " << k;
    }
    const json state = StateOf(game, "JigsawRandomGameManager");
    EXPECT_TRUE(state.value("complete", false)) << state.dump();
    const json sounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(dragplay::Count(sounds, "clip", "jigsaw/click"), 4) << sounds.dump();
    ExpectCheeredThenNext(game, sounds, level, "Jigsaw_");
}

}  // namespace

}  // namespace puzzle_games_play_test
