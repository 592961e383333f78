// Mazes: the drawn path is a stack (forward lights a piece, back unlights the head, presses only on
// the head), fast moves are filled in between pointer samples, completion drives the friend along the
// correct path, broken data is logged instead of looping; and every shipped maze is perfect and
// solvable by walking its correct path.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AppSetup.h"
#include "engine/content/Catalog.h"
#include "engine/content/Template.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "templates/maze/MazeGameManager.h"
#include "templates/maze/MazeGenerator.h"
#include "templates/maze/MazeTile.h"
#include "templates/sequence/MiniGame.h"

namespace maze_test {

using namespace VantroBase::Core::GameTemplates::Maze;
using Orientation = MazeGenerator::Orientation;

namespace {

std::shared_ptr<engine::Sprite> Named(const std::string& name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
}

std::string SpriteName(const MazeTile* t) {
    const auto s = t->ShownSprite();
    return s ? s->name : "";
}

// A 3 x 2 maze, start at the bottom left, end at the top right:
//   (0,1)  (1,1)  (2,1)=end
//     |      |      |
//   (0,0) -(1,0)- (2,0)       with dead ends up from (0,0) and from (1,0)
class MazeTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        engine::SceneObject* root = Make("Maze");
        generator = root->AddComponent<MazeGenerator>();
        engine::SceneObject* parent = Make("Tiles", root);
        generator->_mazeParent = parent;
        auto& p = generator->_mazeTileTextures;
        p.TopLeft = Named("TopLeft"), p.TopRight = Named("TopRight"), p.BottomLeft = Named("BottomLeft");
        p.BottomRight = Named("BottomRight"), p.Horizontal = Named("Horizontal"), p.Vertical = Named("Vertical");
        generator->_startTileTexture = Named("Start");
        generator->_endTileTexture = Named("End");
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                engine::SceneObject* o = Make("Tile_" + std::to_string(r) + "_" + std::to_string(c), parent);
                o->transform().SetPosition({static_cast<float>(c), static_cast<float>(r), 0});
                o->AddComponent<engine::SpriteRenderer>();
                tiles[{c, r}] = o->AddComponent<MazeTile>();
            }
        Link({0, 0}, {1, 0});
        Link({1, 0}, {2, 0});
        Link({2, 0}, {2, 1});
        Link({1, 0}, {1, 1});
        Link({0, 0}, {0, 1});
        T(0, 0)->_isStartTile = true;
        T(2, 1)->_isEndTile = true;
        for (auto cell : {std::pair{0, 0}, {1, 0}, {2, 0}, {2, 1}}) T(cell.first, cell.second)->_isCorrectTile = true;
        generator->OnMazeComplete.AddListener([this](MazeTile*) { ++completions; });
        generator->OnIncorrectTileEnter.AddListener([this](MazeTile*) { ++wrongSteps; });
        generator->OnTileChanged.AddListener([this](MazeTile*, MazeTile*) { ++changes; });
        Frames(1);
    }
    void Link(std::pair<int, int> from, std::pair<int, int> to) {
        T(from.first, from.second)->AddOutlets(T(to.first, to.second));
        T(to.first, to.second)->AddInlets(T(from.first, from.second));
    }
    MazeTile* T(int c, int r) { return tiles.at({c, r}); }
    std::vector<std::string> Path() const {
        std::vector<std::string> names;
        for (const auto& t : generator->DrawnPath()) names.push_back(t->gameObject().name);
        return names;
    }

    MazeGenerator* generator = nullptr;
    std::map<std::pair<int, int>, MazeTile*> tiles;
    int completions = 0;
    int wrongSteps = 0;
    int changes = 0;
};

TEST_F(MazeTest, PlayIsTheDefaultAndTheTilesComeFromTheirParent) {
    EXPECT_EQ(generator->_currentMode, MazeGenerator::Mode::Play);
    EXPECT_EQ(generator->_mazeTiles.size(), 6u);
    EXPECT_EQ(generator->GetCorrectTiles().size(), 4u);
}

TEST_F(MazeTest, ThePathIsAStackOfLitTilesWithTheRightPieces) {
    generator->Tile_OnPointerDown(T(0, 0));
    EXPECT_EQ(SpriteName(T(0, 0)), "Start");
    generator->Tile_OnPointerEnter(T(1, 0));
    generator->Tile_OnPointerEnter(T(1, 1));  // into the dead end, going up
    EXPECT_EQ(SpriteName(T(1, 0)), "BottomRight");
    EXPECT_EQ(SpriteName(T(1, 1)), "Vertical");
    EXPECT_EQ(wrongSteps, 1);

    // Back out of the dead end: the head unlights and the path is as it was before the turn.
    generator->Tile_OnPointerEnter(T(1, 0));
    EXPECT_FALSE(T(1, 1)->IsTileEnabled());
    EXPECT_EQ(Path(), (std::vector<std::string>{"Tile_0_0", "Tile_0_1"}));
    EXPECT_EQ(generator->_previousOrientation, Orientation::Right);
    EXPECT_EQ(SpriteName(T(1, 0)), "Horizontal");

    // The recomputed direction gives the right piece on the way on.
    generator->Tile_OnPointerEnter(T(2, 0));
    EXPECT_EQ(SpriteName(T(1, 0)), "Horizontal");
    generator->Tile_OnPointerEnter(T(2, 1));
    EXPECT_EQ(SpriteName(T(2, 0)), "BottomRight") << "entered going right, left going up";
    EXPECT_EQ(SpriteName(T(2, 1)), "End");
    EXPECT_EQ(completions, 1);

    // A finished maze takes no more input.
    generator->Tile_OnPointerEnter(T(2, 0));
    generator->Tile_OnPointerDown(T(0, 0));
    EXPECT_EQ(Path().size(), 4u);
    EXPECT_EQ(completions, 1);
}

TEST_F(MazeTest, StepsThatBreakTheRulesAreIgnoredAndTheFingerMayWander) {
    generator->Tile_OnPointerDown(T(1, 0));  // not the start
    generator->Tile_OnPointerEnter(T(2, 0));
    EXPECT_TRUE(Path().empty());

    generator->Tile_OnPointerDown(T(0, 0));
    generator->Tile_OnPointerEnter(T(1, 1));  // a neighbour of a neighbour, not linked from the head
    generator->Tile_OnPointerEnter(T(0, 1));  // linked: a dead end
    generator->Tile_OnPointerEnter(T(1, 1));  // wandering over a wall
    generator->Tile_OnPointerEnter(T(0, 0));  // back to the start
    generator->Tile_OnPointerEnter(T(1, 0));
    EXPECT_EQ(Path(), (std::vector<std::string>{"Tile_0_0", "Tile_0_1"}));
    EXPECT_FALSE(T(0, 1)->IsTileEnabled());
    generator->Tile_OnPointerUp(T(0, 0));

    // A press in the middle of the path is ignored; one on its head resumes with the start piece.
    generator->Tile_OnPointerDown(T(0, 0));
    generator->Tile_OnPointerEnter(T(1, 1));
    EXPECT_EQ(Path().size(), 2u);
    generator->Tile_OnPointerDown(T(1, 0));
    EXPECT_EQ(SpriteName(T(1, 0)), "Start");
    generator->Tile_OnPointerEnter(T(2, 0));
    EXPECT_EQ(SpriteName(T(1, 0)), "Horizontal");
    EXPECT_EQ(Path().size(), 3u);
}

TEST_F(MazeTest, AFastMoveIsFilledInBetweenPointerSamples) {
    generator->NotePointer({0, 0, 0});
    generator->Tile_OnPointerDown(T(0, 0));
    // One sample from the start straight to the far end of the bottom row, then up.
    generator->Tile_OnPointerDrag({2.1f, 0.1f, 0});
    EXPECT_EQ(Path().size(), 3u);
    EXPECT_EQ(changes, 2);
    // The tile's own enter event comes before the sample that crosses into it: one step, not three.
    generator->Tile_OnPointerEnter(T(2, 1));
    generator->Tile_OnPointerDrag({2.0f, 1.0f, 0});
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(completions, 1);
}

TEST_F(MazeTest, BrokenCorrectLinksAreLoggedInsteadOfWalkedForEver) {
    // A cycle among the correct links: (2,0) leads back to (1,0) instead of to the end.
    T(2, 0)->ClearInletsAndOutlets();
    T(2, 0)->AddOutlets(T(1, 0));
    T(1, 0)->_outlets.clear();
    T(1, 0)->AddOutlets(T(2, 0));
    EXPECT_TRUE(generator->GetCorrectTiles().empty());
    EXPECT_TRUE(Logged("run in a circle"));

    T(0, 0)->_isStartTile = false;
    EXPECT_TRUE(generator->GetCorrectTiles().empty());
    EXPECT_TRUE(Logged("exactly one start and one end tile"));
}

TEST_F(MazeTest, CompletionDrivesTheFriendAlongTheCorrectPathThenEnds) {
    engine::SceneObject* game = Make("Level");
    auto* mini = game->AddComponent<VantroBase::Core::Scripts::MiniGame>();
    int ended = 0;
    mini->onGameComplete.AddListener([&] { ++ended; });
    generator->gameObject().transform().SetParent(&game->transform());
    auto* manager = game->AddComponent<MazeGameManager>();
    manager->_mazeObjects = {&generator->gameObject()};
    manager->_moveObjectOnMaze = true;
    manager->_moveSpeed = 0;  // never arrives: the drive uses a default instead
    manager->_objectToMoveTemplate = engine::ParseTemplate(R"({"name":"Walker"})", "walker");
    manager->_onMovementEnd.AddListener([&] { mini->EndGame(); });
    manager->OnCreate();
    RunFor(1);  // the maze grows in first
    for (auto* t : {T(0, 0), T(1, 0), T(2, 0), T(2, 1)})
        t == T(0, 0) ? generator->Tile_OnPointerDown(t) : generator->Tile_OnPointerEnter(t);
    ASSERT_EQ(completions, 1);
    EXPECT_TRUE(manager->driveStarted());
    RunFor(1.5);
    EXPECT_EQ(ended, 0) << "still driving";
    RunFor(3);
    EXPECT_TRUE(manager->driveFinished());
    EXPECT_EQ(ended, 1);
    ASSERT_NE(manager->movedObject(), nullptr);
    const engine::Vec3 at = manager->movedObject()->transform().position();
    EXPECT_NEAR(at.x, 2, 1e-3);
    EXPECT_NEAR(at.y, 1, 1e-3);
    EXPECT_TRUE(Logged("never arrives"));
}

TEST_F(MazeTest, AuthoringModesLinkOneWayAndClear) {
    generator->ChangeTool(0);
    generator->ChangeTool(7);  // not a mode: ignored
    EXPECT_EQ(generator->_currentMode, MazeGenerator::Mode::Draw);
    for (auto& [cell, t] : tiles) t->ClearInletsAndOutlets();
    generator->Tile_OnPointerDown(T(0, 1));
    generator->Tile_OnPointerEnter(T(1, 1));
    generator->Tile_OnPointerEnter(T(0, 1));  // back: no link the other way
    EXPECT_TRUE(T(0, 1)->HasOutlet(T(1, 1)));
    EXPECT_FALSE(T(1, 1)->HasOutlet(T(0, 1)));
    generator->Tile_OnPointerUp(T(0, 1));
    generator->ChangeTool(1);
    generator->Tile_OnPointerDown(T(0, 1));
    EXPECT_TRUE(T(0, 1)->GetOutlets().empty());
}

// --- the shipped mazes -----------------------------------------------------------------------------

class ShippedMazeTest : public TestWorld {};

TEST_F(ShippedMazeTest, EveryMazeIsPerfectAndItsCorrectPathSolvesIt) {
    ASSERT_TRUE(app::SetUpContent(E()));
    engine::Catalog& catalog = E().Module<engine::Catalog>();
    int checked = 0;
    for (int k = 1;; ++k) {
        const std::string address = "Assets/GamePrefabs/Maze_" + std::to_string(k) + ".template.json";
        if (!catalog.FindEntry(address, "template")) break;
        SCOPED_TRACE(address);
        std::string error;
        const auto asset = catalog.LoadNow<engine::TemplateAsset>(address, &error);
        ASSERT_NE(asset, nullptr) << error;
        engine::SceneObject* level = engine::Instantiate(*asset);
        ASSERT_NE(level, nullptr);
        RunFor(1.2);  // grown in
        auto* g = level->GetComponentInChildren<MazeGenerator>();
        ASSERT_NE(g, nullptr);
        const size_t n = g->_mazeTiles.size();
        ASSERT_GE(n, 9u);
        EXPECT_LE(n, 20u);

        // Perfect: one link fewer than tiles, between touching tiles, one way, reaching every tile.
        size_t linkCount = 0;
        MazeTile* start = nullptr;
        for (const auto& t : g->_mazeTiles) {
            linkCount += t->GetOutlets().size();
            if (t->IsStartTile()) start = t.get();
            for (const auto& out : t->GetOutlets()) {
                EXPECT_TRUE(out->HasInlet(t.get()));
                EXPECT_FALSE(t->HasInlet(out.get()));
                const engine::Vec3 d = out->transform().position() - t->transform().position();
                EXPECT_NEAR(std::abs(d.x) + std::abs(d.y), g->_size, 1e-3);
            }
        }
        EXPECT_EQ(linkCount, n - 1);
        ASSERT_NE(start, nullptr);
        std::set<MazeTile*> reached{start};
        std::vector<MazeTile*> todo{start};
        while (!todo.empty()) {
            MazeTile* t = todo.back();
            todo.pop_back();
            for (const auto& out : t->GetOutlets())
                if (reached.insert(out.get()).second) todo.push_back(out.get());
        }
        EXPECT_EQ(reached.size(), n);

        // Solvable: dragging through the correct path's tiles reaches the end, four tiles or more.
        const std::vector<MazeTile*> path = g->GetCorrectTiles();
        ASSERT_GE(path.size(), 4u);
        EXPECT_TRUE(path.back()->IsEndTile());
        int done = 0;
        g->OnMazeComplete.AddListener([&](MazeTile*) { ++done; });
        g->Tile_OnPointerDown(path.front());
        for (size_t i = 1; i < path.size(); ++i) g->Tile_OnPointerEnter(path[i]);
        EXPECT_EQ(done, 1);
        E().Destroy(level);
        Frames(1);
        ++checked;
    }
    EXPECT_GE(checked, 12);
}

}  // namespace

}  // namespace maze_test
