// The maze game played from the grid through the driver: dragging from the friend through the
// correct path's tile centres lights the path, a dead end entered and left again is unlit, the goal
// celebrates and drives the friend to its treat, and the next level comes; after the sequence's
// three levels it starts again from an easy maze.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ControlSession.h"
#include "GridNavigation.h"

namespace maze_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Tile {
    std::string path;
    double x = 0, y = 0;  // screen centre
    std::vector<std::string> outlets;
    bool start = false, end = false, correct = false, lit = false;
};

class MazePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-maze-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }

    static json StateOf(const json& tree, const std::string& type) {
        for (const json& o : tree["objects"])
            if (o.value("activeInHierarchy", false))
                for (const json& c : o["components"])
                    if (c.value("type", "") == type) return c.value("state", json::object());
        return json::object();
    }
    static json Sequence(ControlSession& game) { return StateOf(game.Send("tree"), "GameSequenceHandler"); }

    // The tiles of the maze in play, by path.
    static std::map<std::string, Tile> Tiles(ControlSession& game) {
        std::map<std::string, Tile> tiles;
        const json tree = game.Send("tree");
        for (const json& o : tree["objects"]) {
            if (!o.value("activeInHierarchy", false) || !o.contains("screenRect")) continue;
            for (const json& c : o["components"]) {
                if (c.value("type", "") != "MazeTile") continue;
                Tile t;
                t.path = o["path"];
                const json& r = o["screenRect"];
                t.x = r["x"].get<double>() + r["w"].get<double>() / 2;
                t.y = r["y"].get<double>() + r["h"].get<double>() / 2;
                for (const json& out : c["fields"]["_outlets"]) {
                    std::string p = out.get<std::string>();
                    p = p.substr(p.front() == '/' ? 1 : 0, p.find('#') - (p.front() == '/' ? 1 : 0));
                    t.outlets.push_back(p);
                }
                const json s = c.value("state", json::object());
                t.start = s.value("start", false), t.end = s.value("end", false);
                t.correct = s.value("correct", false), t.lit = s.value("IsTileEnabled", false);
                tiles[t.path] = t;
            }
        }
        return tiles;
    }
    static std::vector<Tile> CorrectPath(const std::map<std::string, Tile>& tiles) {
        std::vector<Tile> path;
        for (const auto& [p, t] : tiles)
            if (t.start) path.push_back(t);
        while (!path.empty() && !path.back().end && path.size() <= tiles.size()) {
            const Tile* next = nullptr;
            for (const std::string& out : path.back().outlets)
                if (tiles.count(out) && tiles.at(out).correct) next = &tiles.at(out);
            if (!next) break;
            path.push_back(*next);
        }
        return path;
    }
    static std::string At(const char* verb, double x, double y) {
        return std::string(verb) + " " + std::to_string(x) + " " + std::to_string(y);
    }
    // The finger from tile to tile in a few pointer samples each.
    static void MoveTo(ControlSession& game, const Tile& from, const Tile& to) {
        for (int i = 1; i <= 3; ++i)
            game.Send(At("move", from.x + (to.x - from.x) * i / 3, from.y + (to.y - from.y) * i / 3));
    }
    // Waits until the sequence plays a level other than `level`; "" when none comes.
    static std::string NextLevel(ControlSession& game, const std::string& level) {
        for (int i = 0; i < 60; ++i) {
            game.Send("step 0.5");
            const json s = Sequence(game);
            if (s.value("phase", "") == "playing" && s.value("currentGame", "") != level) return s["currentGame"];
        }
        return "";
    }
    static bool HasClip(const json& sounds, const std::string& part) {
        for (const json& s : sounds["sounds"])
            if (s.value("clip", "").find(part) != std::string::npos) return true;
        return false;
    }
    static std::string Errors(ControlSession& game) {
        std::string errors;
        const json logs = game.Send("logs");
        for (const json& l : logs["lines"])
            if (l.value("level", "") == "error") errors += l.value("text", "") + "\n";
        return errors;
    }
    // Drags the friend along the correct path of the level in play and lifts the finger.
    static void Solve(ControlSession& game) {
        game.Send("step 1.5");  // grown in
        const std::vector<Tile> path = CorrectPath(Tiles(game));
        ASSERT_GE(path.size(), 4u);
        game.Send(At("down", path[0].x, path[0].y));
        for (size_t i = 1; i < path.size(); ++i) MoveTo(game, path[i - 1], path[i]);
        game.Send(At("up", path.back().x, path.back().y));
    }

    fs::path dir;
};

TEST_F(MazePlayTest, TheCorrectPathCelebratesAndADeadEndUnlightsOnTheWayBack) {
    ControlSession game(dir, {"--size", "1280x720", "--seed", "5"});
    ASSERT_TRUE(grid::OpenGame(game, "Maze"));
    game.Send("step 1.5");
    const std::string first = Sequence(game).value("currentGame", "");
    ASSERT_EQ(first.rfind("Maze_", 0), 0u) << first;
    std::map<std::string, Tile> tiles = Tiles(game);
    const std::vector<Tile> path = CorrectPath(tiles);
    ASSERT_GE(path.size(), 4u);
    ASSERT_TRUE(path.back().end);

    // The first tile of the correct path with a side branch, and that branch.
    std::optional<size_t> fork;
    std::string branch;
    for (size_t i = 0; i + 1 < path.size() && !fork; ++i)
        for (const std::string& out : path[i].outlets)
            if (out != path[i + 1].path) fork = i, branch = out;
    ASSERT_TRUE(fork) << "this maze has a dead end off its correct path";
    game.Send("sounds");
    game.Send(At("down", path[0].x, path[0].y));
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (i == *fork) {
            // Into the dead end and back out before going on.
            MoveTo(game, path[i], tiles.at(branch));
            EXPECT_TRUE(Tiles(game).at(branch).lit);
            MoveTo(game, tiles.at(branch), path[i]);
            EXPECT_FALSE(Tiles(game).at(branch).lit) << "stepping back unlights the dead end";
            EXPECT_TRUE(Tiles(game).at(path[i].path).lit);
        }
        MoveTo(game, path[i], path[i + 1]);
    }
    game.Send(At("up", path.back().x, path.back().y));
    for (const auto& [p, t] : Tiles(game)) EXPECT_EQ(t.lit, t.correct) << p;
    const json reached = game.Send("sounds");
    EXPECT_TRUE(HasClip(reached, "maze/step")) << reached.dump();
    EXPECT_TRUE(HasClip(reached, "common/right")) << reached.dump();

    // The friend walks to its treat, says so, the confetti falls and the next level comes.
    game.Send("step 6");
    const json done = game.Send("sounds");
    EXPECT_TRUE(HasClip(done, "voice/maze/done_")) << done.dump();
    EXPECT_TRUE(HasClip(done, "victory/")) << done.dump();
    const std::string second = NextLevel(game, first);
    EXPECT_EQ(second.rfind("Maze_", 0), 0u) << second;
    const int number = std::stoi(second.substr(5));
    EXPECT_GE(number, 5) << "the second position draws a middle maze";
    EXPECT_LE(number, 8);
    EXPECT_EQ(Errors(game), "");
}

TEST_F(MazePlayTest, AfterThreeLevelsTheSequenceStartsAgain) {
    ControlSession game(dir, {"--size", "1280x720", "--seed", "9"});
    ASSERT_TRUE(grid::OpenGame(game, "Maze"));
    std::string level = Sequence(game).value("currentGame", "");
    for (int round = 0; round < 3; ++round) {
        Solve(game);
        level = NextLevel(game, level);
        ASSERT_FALSE(level.empty()) << "round " << round;
    }
    const json s = Sequence(game);
    EXPECT_EQ(s.value("cycles", 0), 1);
    EXPECT_EQ(s.value("gamesLoaded", 0), 4);
    const int number = std::stoi(level.substr(5));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 4) << "the sequence starts again with an easy maze";
    EXPECT_EQ(Errors(game), "");
}

}  // namespace

}  // namespace maze_play_test
