// Puzzle pop from the grid through the real program: popped balloons drop pieces that fly beside
// the hidden board; after the fourth the balloons go, the board rises and the pieces can be dragged;
// a piece on the wrong slot goes back, a placed piece stays put, and the last piece finishes the
// picture once: the victory sound, then the next picture (not the same one) and balloons again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "ControlSession.h"
#include "DragPlay.h"
#include "GridNavigation.h"

namespace puzzle_pop_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kGame = "Stage/Puzzle Pop";

using dragplay::Count;
using dragplay::Spot;
using dragplay::State;

class PuzzlePopPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-puzzlepop-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }
    // Active objects with a component of `type` whose path holds `part`, by their last name.
    static std::map<std::string, Spot> Named(ControlSession& game, const std::string& type, const std::string& part) {
        std::map<std::string, Spot> named;
        const json found = game.Send("find " + type)["found"];
        for (const json& f : found) {
            const std::string path = f["path"].get<std::string>();
            if (path.find(part) == std::string::npos) continue;
            named[path.substr(path.rfind('/') + 1)] = Spot{f["x"].get<double>(), f["y"].get<double>()};
        }
        return named;
    }
    static int Children(ControlSession& game, const std::string& parent) {
        int n = 0;
        const json tree = game.Send("tree")["objects"];
        for (const json& o : tree) {
            const std::string path = o.value("path", "");
            if (path.rfind(parent + "/", 0) == 0 && path.find('/', parent.size() + 1) == std::string::npos) ++n;
        }
        return n;
    }
    static void Drag(ControlSession& game, Spot from, Spot to) {
        dragplay::Drag(game, {from.x, from.y}, {to.x, to.y}, 20);  // the piece catches up with the finger
        game.Send("step 0.5");
    }
    fs::path dir;
};

TEST_F(PuzzlePopPlayTest, PoppedBalloonsDropPiecesTheBoardRisesAndTheFinishedPictureBringsTheNext) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Puzzle Pop")) << "puzzle pop did not open from the grid";
    game.Send("step 2");
    const int firstPicture = State(game, kGame, "PuzzlePopHandler").value("choosenGameIndex", -1);
    ASSERT_GE(firstPicture, 0);
    game.Send("logs");
    game.Send("sounds");

    // Phase one: pop balloons until the board comes. Every piece flies in beside the board.
    int pops = 0, pieces = 0;
    json lines = json::array();
    for (; pops < 30 && !State(game, kGame, "PuzzleBalloonSpawnner").value("phaseTwo", false); ++pops) {
        const json balloons = game.Send("find PuzzleBalloonTapHandler")["found"];
        if (balloons.empty()) {
            game.Send("step 1");
            continue;
        }
        EXPECT_FALSE(game.Send("find " + kGame + "/Puzzle")["found"].empty());
        game.Send("tap " + std::to_string(balloons[0]["x"].get<double>()) + " " + std::to_string(balloons[0]["y"].get<double>()));
        game.Send("step 0.4");
        const json now = game.Send("logs")["lines"];
        const int released = Count(now, "text", "Spawn Piece");
        pieces += released;
        if (released && pieces < 4) {
            EXPECT_EQ(Children(game, kGame + "/Flying"), pieces) << "a flying copy per piece";
        }
        for (const json& l : now) lines.push_back(l);
    }
    ASSERT_TRUE(State(game, kGame, "PuzzleBalloonSpawnner").value("phaseTwo", false)) << "no board after " << pops << " pops";
    const json rest = game.Send("logs")["lines"];
    for (const json& l : rest) lines.push_back(l);
    EXPECT_EQ(pieces, 4);
    EXPECT_GE(Count(lines, "text", "Empty Balloon"), 1) << "not every balloon holds a piece";
    EXPECT_EQ(Count(lines, "text", "Move Balloons Up & Open Puzzle Area"), 1);
    EXPECT_EQ(Count(game.Send("sounds")["sounds"], "clip", "/voice/puzzlepop/piece_"), 4);

    // The board rises into the middle; the balloons are gone and no more come.
    game.Send("step 2");
    EXPECT_TRUE(game.Send("find PuzzleBalloonTapHandler")["found"].empty());
    EXPECT_EQ(Children(game, kGame + "/Flying"), 0) << "the copies make way for the real pieces";
    const std::map<std::string, Spot> slots = Named(game, "Container", "/Slots/");
    std::map<std::string, Spot> loose = Named(game, "Draggable", "/Pieces/Parent/");
    ASSERT_EQ(slots.size(), 4u);
    ASSERT_EQ(loose.size(), 4u);
    for (const auto& [name, s] : slots) {
        EXPECT_NEAR(s.x, 640, 200) << name;
        EXPECT_NEAR(s.y, 330, 200) << name;
    }

    // A piece on another piece's slot goes back where it lay.
    const std::string first = loose.begin()->first;
    const Spot lay = loose.begin()->second;
    const std::string other = first == "Piece_0" ? "Piece_1" : "Piece_0";
    game.Send("sounds");
    Drag(game, lay, slots.at(other));
    game.Send("step 2");
    EXPECT_EQ(Count(game.Send("sounds")["sounds"], "clip", "/voice/puzzlepop/wrong_"), 1);
    loose = Named(game, "Draggable", "/Pieces/Parent/");
    ASSERT_EQ(loose.size(), 4u);
    EXPECT_NEAR(loose[first].x, lay.x, 3);
    EXPECT_NEAR(loose[first].y, lay.y, 3);

    // Each piece into its own slot; a placed piece cannot be pulled out again.
    int placed = 0;
    for (const auto& [name, spot] : loose) {
        Drag(game, spot, slots.at(name));
        ++placed;
        if (placed == 1) {
            const std::string puzzle = kGame + "/Puzzle/PuzzlePop_" + std::to_string(firstPicture);
            Drag(game, slots.at(name), Spot{100, 600});
            const json held = game.Send("find " + puzzle + "/Board/Final/Slots/" + name + "/" + name)["found"];
            ASSERT_EQ(held.size(), 1u) << "the piece stays in its slot";
            EXPECT_NEAR(held[0]["x"].get<double>(), slots.at(name).x, 3);
            EXPECT_NEAR(held[0]["y"].get<double>(), slots.at(name).y, 3);
            EXPECT_EQ(State(game, puzzle, "PuzzlePopScript").value("piecesPlaced", -1), 1);
        }
    }
    lines = game.Send("logs")["lines"];
    EXPECT_EQ(Count(lines, "text", "GameOver"), 1);
    game.Send("step 4");
    const json sounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(Count(sounds, "clip", "/victory/"), 1) << sounds.dump();
    EXPECT_EQ(Count(sounds, "clip", "/voice/puzzlepop/right_"), 4);

    // The next picture, and balloons again.
    const json handler = State(game, kGame, "PuzzlePopHandler");
    EXPECT_EQ(handler.value("puzzlesDone", 0), 1);
    EXPECT_EQ(handler.value("puzzlesLoaded", 0), 2);
    EXPECT_NE(handler.value("choosenGameIndex", firstPicture), firstPicture);
    EXPECT_EQ(Children(game, kGame + "/Puzzle"), 1);
    const json spawner = State(game, kGame, "PuzzleBalloonSpawnner");
    EXPECT_FALSE(spawner.value("phaseTwo", true));
    EXPECT_EQ(spawner.value("currentPiecesSpawnned", -1), 0);
    EXPECT_FALSE(game.Send("find PuzzleBalloonTapHandler")["found"].empty());
    lines = game.Send("logs")["lines"];
    for (const json& l : lines) EXPECT_NE(l.value("level", ""), "error") << l.value("text", "");
}

}  // namespace

}  // namespace puzzle_pop_play_test
