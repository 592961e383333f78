// The slide puzzle's shifts: a strip dropped on another slot slides the strips in between one slot
// towards the gap it left (never itself, even when it lies nearest to the slot it was dropped on), and
// the puzzle ends once, when the strips are in order.
#include <string>
#include <vector>

#include "DragDropKitWorld.h"
#include "templates/sequence/MiniGame.h"
#include "templates/slide_puzzle/SlidePuzzleManager.h"

namespace slide_puzzle_test {

using VantroBase::Core::GameTemplates::SlidePuzzle::SlidePuzzleManager;
using VantroBase::Core::Scripts::MiniGame;

namespace {

class SlidePuzzleTest : public DragDropKitWorld {
protected:
    // Strips stand in the slots as `order` says (order[slot] = strip).
    void Build(const std::vector<int>& order) {
        E().BeginConstruction();
        engine::SceneObject* root = Make("SlidePuzzle");
        game = root->AddComponent<MiniGame>();
        manager = root->AddComponent<SlidePuzzleManager>();
        engine::SceneObject* strips = Make("Strips", root);
        std::vector<engine::SceneObject*> byStrip(3);
        for (int slot = 0; slot < 3; ++slot) {
            engine::SceneObject* c = Make("Slot" + std::to_string(slot), root);
            c->transform().SetPosition(manager->_positions[static_cast<size_t>(slot)]);
            c->AddComponent<engine::BoxCollider2D>()->size = {1.4f, 4};
            c->AddComponent<kit::Container>()->tagToCompare = "strip";
            manager->_containers.emplace_back(c);
        }
        for (int strip = 0; strip < 3; ++strip) {
            engine::SceneObject* s = Make("Strip" + std::to_string(strip), strips);
            s->AddComponent<engine::BoxCollider2D>()->size = {3.3f, 7};
            s->AddComponent<kit::Basic::Draggable>()->tagToCompare = "strip";
            Make("Part", s)->AddComponent<engine::SpriteRenderer>();
            byStrip[static_cast<size_t>(strip)] = s;
        }
        for (int slot = 0; slot < 3; ++slot)
            byStrip[static_cast<size_t>(order[static_cast<size_t>(slot)])]->transform().SetPosition(
                manager->_positions[static_cast<size_t>(slot)]);
        for (engine::SceneObject* s : byStrip) manager->_draggables.emplace_back(s);
        E().EndConstruction();
        Frames(2);
    }
    // Strip `strip` pressed, let go right over the middle of slot `slot` (as near to it as the strip it
    // pushes away), and the slide played out.
    void Drop(int strip, int slot) {
        manager->Draggable_OnPointerDown(strip);
        manager->_draggables[static_cast<size_t>(strip)]->transform().SetPosition(
            manager->_positions[static_cast<size_t>(slot)]);
        manager->Container_OnHandle(slot);
        RunFor(0.5);
    }
    bool StripsDraggable() const {
        for (const auto& s : manager->_draggables)
            if (!s->GetComponent<kit::Basic::Draggable>()->isDraggable) return false;
        return true;
    }
    MiniGame* game = nullptr;
    SlidePuzzleManager* manager = nullptr;
};

struct Shift {
    std::vector<int> start;
    int strip, slot;
    std::vector<int> after;
};

}  // namespace

TEST_F(SlidePuzzleTest, ADropSlidesTheStripsInBetweenTowardsTheGap) {
    const std::vector<Shift> cases = {
        {{1, 0, 2}, 0, 0, {0, 1, 2}},  // swap of neighbours, leftwards
        {{0, 2, 1}, 1, 1, {0, 1, 2}},  // swap of neighbours, rightwards
        {{1, 2, 0}, 0, 0, {0, 1, 2}},  // right strip to the left slot: both others move right
        {{2, 0, 1}, 2, 2, {0, 1, 2}},  // left strip to the right slot: both others move left
        {{0, 2, 1}, 1, 0, {1, 0, 2}},  // right strip to the left slot, still mixed up
        {{1, 2, 0}, 1, 2, {2, 0, 1}},  // left strip to the right slot, still mixed up
    };
    for (const Shift& c : cases) {
        SCOPED_TRACE("strip " + std::to_string(c.strip) + " onto slot " + std::to_string(c.slot));
        Build(c.start);
        ASSERT_EQ(manager->Order(), c.start);
        Drop(c.strip, c.slot);
        EXPECT_EQ(manager->Order(), c.after);
        const bool solved = c.after == std::vector<int>{0, 1, 2};
        EXPECT_EQ(manager->solved(), solved);
        EXPECT_EQ(StripsDraggable(), !solved) << "strips stay locked only once the picture is whole";
        E().Destroy(&manager->gameObject());
        Frames(1);
    }
}

TEST_F(SlidePuzzleTest, PressingAStripClosesOnlyItsOwnSlot) {
    Build({2, 0, 1});
    manager->Draggable_OnPointerDown(0);  // strip 0 stands in the middle slot
    EXPECT_EQ(manager->_startContainerIndex, 1);
    EXPECT_TRUE(manager->_containers[0]->activeSelf());
    EXPECT_FALSE(manager->_containers[1]->activeSelf());
    EXPECT_TRUE(manager->_containers[2]->activeSelf());
}

TEST_F(SlidePuzzleTest, TheWholePictureEndsTheGameOnceAfterASecond) {
    Build({1, 0, 2});
    Drop(0, 0);
    ASSERT_TRUE(manager->solved());
    EXPECT_EQ(game->completions(), 0);
    RunFor(1.0);
    EXPECT_EQ(game->completions(), 1);
    manager->Container_OnHandle(2);  // a late drop report changes nothing
    RunFor(1.5);
    EXPECT_EQ(game->completions(), 1);
    EXPECT_EQ(manager->Order(), (std::vector<int>{0, 1, 2}));
}

TEST_F(SlidePuzzleTest, APuzzleThatWouldStartSolvedIsMixedUp) {
    Build({0, 1, 2});
    EXPECT_FALSE(manager->IsGameOver());
    EXPECT_FALSE(manager->solved());
}

}  // namespace slide_puzzle_test
