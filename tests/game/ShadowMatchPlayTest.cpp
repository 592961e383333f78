// Shadow match from the grid through the real program: the hint hand shows; a picture dropped on
// the wrong shadow says so, shakes and goes home; each picture dropped on its own shadow snaps there
// with a star and a voice; a full shelf celebrates and a new set comes. The shelf buttons swap the
// shelf behind the covering disc and let touches through again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "ControlSession.h"
#include "DragPlay.h"
#include "GridNavigation.h"

namespace shadow_match_play_test {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using dragplay::State;

const std::string kGame = "Stage/Shadow Match";
const std::string kShelf = kGame + "/Content/ShadowShelf_Animals";

struct Piece {
    std::string path, name;
    double x = 0, y = 0;
    bool draggable = false;
};

class ShadowMatchPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tobbi-shadows-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove(dir.string() + ".log");
    }

    // Every picture and shadow on the shelf, by path, with its name and screen centre.
    static std::map<std::string, Piece> Pieces(ControlSession& game) {
        std::map<std::string, Piece> pieces;
        const json found = game.Send("find ShadowMatchShelfObjectsScript")["found"];
        for (const json& f : found) {
            const std::string path = f["path"].get<std::string>();
            pieces[path] = Piece{path, "", f["x"].get<double>(), f["y"].get<double>()};
        }
        const json tree = game.Send("tree")["objects"];
        for (const json& o : tree) {
            const auto it = pieces.find(o.value("path", ""));
            if (it == pieces.end()) continue;
            for (const json& c : o["components"])
                if (c.value("type", "") == "ShadowMatchShelfObjectsScript") {
                    it->second.name = c["state"].value("myObjectName", "");
                    it->second.draggable = c["state"].value("isDraggable", false);
                }
        }
        return pieces;
    }
    static bool IsObject(const Piece& p) { return p.path.find("/Objects/") != std::string::npos && p.path.find("/Outlines/") == std::string::npos; }
    static const Piece* ShadowNamed(const std::map<std::string, Piece>& pieces, const std::string& name, bool same) {
        for (const auto& [path, p] : pieces)
            if (p.path.find("/Outlines/") != std::string::npos && p.path.find("/Attach/") == std::string::npos &&
                (p.name == name) == same)
                return &p;
        return nullptr;
    }
    static int Logged(const json& lines, const std::string& text) {
        int n = 0;
        for (const json& l : lines) n += l.value("text", "") == text;
        return n;
    }
    static void Drag(ControlSession& game, const Piece& from, const Piece& to) {
        dragplay::Drag(game, {from.x, from.y}, {to.x, to.y});
    }
    fs::path dir;
};

TEST_F(ShadowMatchPlayTest, PicturesSnapOntoTheirOwnShadowsAWrongDropGoesHomeAndAFullShelfBringsANewSet) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Shadow Match")) << "shadow match did not open from the grid";
    game.Send("step 1.5");
    EXPECT_EQ(game.Send("find FingerDragDropTutoScript")["found"].size(), 1u) << "the hint hand shows on the first visit";

    std::map<std::string, Piece> pieces = Pieces(game);
    std::vector<Piece> objects;
    for (const auto& [path, p] : pieces)
        if (IsObject(p)) objects.push_back(p);
    ASSERT_EQ(objects.size(), 3u);
    ASSERT_EQ(pieces.size(), 6u);
    game.Send("sounds");
    game.Send("logs");

    // The wrong shadow: a shake, the voice that says so, and the picture back where it stood.
    const Piece* wrong = ShadowNamed(pieces, objects[0].name, false);
    ASSERT_NE(wrong, nullptr);
    Drag(game, objects[0], *wrong);
    EXPECT_TRUE(game.Send("find FingerDragDropTutoScript")["found"].empty()) << "a drag hides the hint hand";
    game.Send("step 0.3");
    EXPECT_FALSE(Pieces(game)[objects[0].path].draggable) << "no second grab while it shakes";
    game.Send("step 1");
    json sounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(dragplay::Count(sounds, "clip", "/common/item_pick"), 1);
    EXPECT_EQ(dragplay::Count(sounds, "clip", "/voice/shadowmatch/wrong_"), 1);
    EXPECT_EQ(Logged(game.Send("logs")["lines"], "Wrong"), 1);
    const Piece home = Pieces(game)[objects[0].path];
    EXPECT_NEAR(home.x, objects[0].x, 1.0);
    EXPECT_NEAR(home.y, objects[0].y, 1.0);
    EXPECT_TRUE(home.draggable);

    // Each picture onto its own shadow: it snaps there with a star and a cheer.
    int completions = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::map<std::string, Piece> now = Pieces(game);
        const Piece* shadow = ShadowNamed(now, objects[i].name, true);
        ASSERT_NE(shadow, nullptr) << objects[i].name;
        Drag(game, objects[i], *shadow);
        EXPECT_FALSE(game.Send("find Star")["found"].empty()) << "a star for " << objects[i].name;
        game.Send("step 0.3");
        const std::string placed = shadow->path + "/Attach/ShadowObject";
        const json found = game.Send("find " + placed)["found"];
        ASSERT_EQ(found.size(), 1u) << "the picture rests on its shadow: " << placed;
        EXPECT_NEAR(found[0]["x"].get<double>(), shadow->x, 2.0);
        EXPECT_NEAR(found[0]["y"].get<double>(), shadow->y, 2.0);
        sounds = game.Send("sounds")["sounds"];
        EXPECT_EQ(dragplay::Count(sounds, "clip", "/voice/shadowmatch/right_"), 1) << sounds.dump();
        const json lines = game.Send("logs")["lines"];
        EXPECT_EQ(Logged(lines, "Correct"), 1);
        completions += Logged(lines, "Game Complete");
    }

    // The finale: the victory sound once, then the shelf clears and a new set comes in.
    game.Send("step 5");
    sounds = game.Send("sounds")["sounds"];
    EXPECT_EQ(dragplay::Count(sounds, "clip", "/victory/"), 1) << sounds.dump();
    const json lines = game.Send("logs")["lines"];
    EXPECT_EQ(completions + Logged(lines, "Game Complete"), 1);
    const json manager = State(game, kShelf, "ShadowMatchShelfGameManager");
    EXPECT_EQ(manager.value("setsDealt", 0), 2);
    EXPECT_EQ(manager.value("currentCheckCounter", -1), 0);
    int fresh = 0;
    for (const auto& [path, p] : Pieces(game)) fresh += IsObject(p) && p.draggable;
    EXPECT_EQ(fresh, 3) << "three new pictures to drag";
    EXPECT_TRUE(game.Send("find FingerDragDropTutoScript")["found"].empty()) << "the hint shows only once";
    for (const json& l : lines) EXPECT_NE(l.value("level", ""), "error") << l.value("text", "");
}

TEST_F(ShadowMatchPlayTest, AShelfButtonSwapsTheShelfBehindTheDiscAndTouchesWorkAgain) {
    ControlSession game(dir, {"--size", "1280x720"});
    ASSERT_TRUE(game.Ok());
    ASSERT_TRUE(grid::OpenGame(game, "Shadow Match"));
    game.Send("step 1");
    const std::string canvas = kGame + "/ShelfCanvas/Toggles/";
    game.Send("sounds");
    ASSERT_TRUE(game.Send("tap-object " + canvas + "ShadowShelf_Friends")["ok"]);
    game.Send("step 0.3");
    EXPECT_TRUE(State(game, kGame, "ShadowMatchingShelfSelectionManager").value("switching", false));
    game.Send("step 1.5");
    const json state = State(game, kGame, "ShadowMatchingShelfSelectionManager");
    EXPECT_EQ(state.value("content", ""), "ShadowShelf_Friends");
    EXPECT_FALSE(state.value("switching", true));
    EXPECT_EQ(dragplay::Count(game.Send("sounds")["sounds"], "clip", "/common/button_click"), 1);
    EXPECT_TRUE(game.Send("find " + kShelf)["found"].empty()) << "the animals' shelf has gone";

    // The friends hold up the shadows; a picture dropped on its shadow becomes that friend's balloon.
    std::map<std::string, Piece> pieces = Pieces(game);
    std::vector<Piece> objects;
    for (const auto& [path, p] : pieces)
        if (IsObject(p)) objects.push_back(p);
    ASSERT_EQ(objects.size(), 3u);
    ASSERT_EQ(game.Send("find SizeSortCharacterScript")["found"].size(), 3u);
    const Piece* shadow = ShadowNamed(pieces, objects[0].name, true);
    ASSERT_NE(shadow, nullptr);
    game.Send("sounds");
    Drag(game, objects[0], *shadow);  // touches are let through again after the switch
    game.Send("step 0.3");
    EXPECT_TRUE(game.Send("find " + objects[0].path)["found"].empty()) << "the friend took it";
    EXPECT_EQ(dragplay::Count(game.Send("sounds")["sounds"], "clip", "/voice/shadowmatch/right_"), 1);

    // The new shelf plays to its end: the friends float away on their balloons and new ones come.
    for (size_t i = 1; i < objects.size(); ++i) {
        const std::map<std::string, Piece> now = Pieces(game);
        const Piece* own = ShadowNamed(now, objects[i].name, true);
        ASSERT_NE(own, nullptr);
        Drag(game, objects[i], *own);
        game.Send("step 0.3");
    }
    game.Send("step 8");
    const json lines = game.Send("logs")["lines"];
    EXPECT_EQ(Logged(lines, "Correct"), 3);
    EXPECT_EQ(Logged(lines, "Game Complete"), 1);
    EXPECT_EQ(Logged(lines, "Exit Anim"), 3);
    EXPECT_EQ(dragplay::Count(game.Send("sounds")["sounds"], "clip", "/voice/shadowmatch/bye_"), 1);
    EXPECT_EQ(State(game, kGame + "/Content/ShadowShelf_Friends", "ShadowMatchShelfGameManager").value("setsDealt", 0), 2);

    // The chosen button again changes nothing.
    ASSERT_TRUE(game.Send("tap-object " + canvas + "ShadowShelf_Friends")["ok"]);
    game.Send("step 1.5");
    EXPECT_EQ(State(game, kGame, "ShadowMatchingShelfSelectionManager").value("switches", -1), 1);
}

}  // namespace

}  // namespace shadow_match_play_test
