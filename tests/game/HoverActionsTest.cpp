// Hover actions on a dragged object, from real touches: the hover timer, the eraser in tap and hold
// modes, both kinds of forceps and the trigger reports.
#include <stdexcept>
#include <string>
#include <vector>

#include "DragDropKitWorld.h"
#include "VantroBase/GameUtils/Scripts/Basic/EraserHoverAction.h"
#include "VantroBase/GameUtils/Scripts/Basic/ForcepsDraggable.h"
#include "VantroBase/GameUtils/Scripts/Basic/ForcepsHoverAction.h"
#include "VantroBase/GameUtils/Scripts/Basic/ForcepsItem.h"
#include "VantroBase/GameUtils/Scripts/Basic/TimerHoverAction.h"
#include "VantroBase/GameUtils/Scripts/Basic/TriggerHoverAction.h"

namespace hover_actions_test {

using namespace engine;
using kit::Container;
using kit::Basic::Draggable;
using kit::Basic::HoverActions::EraserHoverAction;
using kit::Basic::HoverActions::TimerHoverAction;
using kit::Basic::HoverActions::TriggerHoverAction;

namespace {

// Plays real touches against a draggable tool that carries a hover action, and checks what the
// action does to the containers and items under it. A test builds its targets and its tool, runs
// two frames so that they are started, then presses, moves and releases while listeners record the
// events. Touches alone aren't enough: the tool trails behind the finger and hovers are looked for
// on drag steps, so the movement helper mixes moves with waiting frames. Those frames count as
// hover time, which is why several expected times below are longer than the explicit waits.
class HoverActionsTest : public DragDropKitWorld {
protected:
    // A hovering draggable at `at` carrying hover action H, set up by `setUp`.
    template <class H, class F>
    H* Hoverer(const std::string& tag, Vec3 at, F&& setUp) {
        // MakeEntity hands back the draggable, so the action is carried out of the callback
        // through this pointer. Adding it inside the callback lets its fields be set together with
        // the draggable's.
        H* action = nullptr;
        MakeEntity<Draggable>("Tool", at, {1, 1}, [&](Draggable& d) {
            d.tagToCompare = tag;
            d.isHover = true;
            action = d.gameObject().AddComponent<H>();
            setUp(*action);
        });
        return action;
    }
    // Hovers are looked for on drag steps, and the object follows with a lag: once it has caught
    // up, the finger wiggles a little so that a step sees it where it arrived.
    void MoveTo(Vec3 from, Vec3 to, int steps = 6) {
        // Counting from 1 skips the starting point, where the finger already is, and ends exactly
        // on the target. From x = 0 to 3 in six steps the finger moves 0.5 at a time.
        for (int i = 1; i <= steps; ++i) Touch(RawTouchKind::Move, from + (to - from) * (float(i) / float(steps)));
        Frames(20);
        Touch(RawTouchKind::Move, to + Vec3{0.05f, 0, 0});
        Touch(RawTouchKind::Move, to);
        Frames(20);
    }
};

TEST_F(HoverActionsTest, ATimerRestartsWhenTheObjectLeavesAndFiresAfterTheFullTimeOver) {
    Container* spot = Box("Spot", "t", {3, 0, 0});
    auto* timer = Hoverer<TimerHoverAction>("t", {0, 0, 0}, [](TimerHoverAction& t) { t.TimeInSeconds = 2; });
    int ended = 0, interactions = 0;
    timer->OnTimerEnd.AddListener([&] { ++ended; });
    spot->OnHoverInteractionEvent.AddListener([&] { ++interactions; });
    Frames(2);
    Touch(RawTouchKind::Down, {0, 0, 0});
    MoveTo({0, 0, 0}, {3, 0, 0});
    RunFor(1.2);  // about 1.5 s over the spot by now
    EXPECT_EQ(ended, 0);
    MoveTo({3, 0, 0}, {-1, 0, 0});
    // Leaving the spot sets the elapsed time back to zero at once; it isn't merely paused.
    EXPECT_EQ(timer->_timeElapsed, 0);
    MoveTo({-1, 0, 0}, {3, 0, 0});
    RunFor(1.2);
    // Had the first stay of about 1.5 seconds been kept, the two together would be near 3 and past
    // the limit of 2. Another 0.8 seconds brings this stay alone to about 2.3, and the timer
    // fires.
    EXPECT_EQ(ended, 0) << "the count started again from zero";
    RunFor(0.8);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(interactions, 1);
    // The tool stays on the spot for longer than another full period, so a timer that began again
    // by itself would show up here.
    RunFor(3);
    EXPECT_EQ(ended, 1) << "the hover ends with the timer";
    Touch(RawTouchKind::Up, {3, 0, 0});
}

TEST_F(HoverActionsTest, TapModeErasesOneStepPerEntryEachRendererFromItsOwnAlpha) {
    Container* mud = Box("Mud", "mud", {3, 0, 0});
    mud->storageParent.reset();
    SceneObject* spot = Make("Spot", &mud->gameObject());
    auto* second = spot->AddComponent<SpriteRenderer>();
    // This renderer starts at half alpha while the first starts at 1. One step of 0.2 must give
    // 0.3 and 0.8; a shared alpha would make the two equal.
    second->color = Color{0.2f, 0.4f, 0.6f, 0.5f};
    auto* eraser = Hoverer<EraserHoverAction>("mud", {0, 0, 0}, [](EraserHoverAction& e) { e.NumItemsToErase = 1; });
    std::vector<Transform*> erased;
    int all = 0;
    eraser->OnItemErase.AddListener([&](Transform* t) { erased.push_back(t); });
    eraser->OnAllItemsErased.AddListener([&] { ++all; });
    // A listener that throws, added after the counting one. The failure must end up in the log and
    // not escape into the frame loop, and the event must still count as raised once.
    eraser->OnAllItemsErased.AddListener([] { throw std::runtime_error("the bath ran over"); });
    Frames(2);
    SpriteRenderer* first = mud->GetComponent<SpriteRenderer>();
    Touch(RawTouchKind::Down, {0, 0, 0});
    MoveTo({0, 0, 0}, {3, 0, 0});
    EXPECT_FLOAT_EQ(first->color.a, 0.8f);
    EXPECT_FLOAT_EQ(second->color.a, 0.3f);
    EXPECT_FLOAT_EQ(second->color.r, 0.2f) << "each renderer keeps its own colour";
    MoveTo({3, 0, 0}, {3.3f, 0.2f, 0});  // rubbing on the spot is no new entry
    EXPECT_FLOAT_EQ(first->color.a, 0.8f);
    // Moving off the item and back on is what makes a new entry, and one entry is worth one step.
    // With the first entry above, this makes five.
    for (int entry = 2; entry <= 5; ++entry) {
        MoveTo({3.3f, 0.2f, 0}, {0, 0, 0});
        MoveTo({0, 0, 0}, {3.3f, 0.2f, 0});
    }
    // Five steps of 0.2 in single precision leave a trace above zero: not erased yet.
    EXPECT_GT(first->color.a, 0);
    EXPECT_LT(first->color.a, 1e-6f);
    EXPECT_TRUE(erased.empty());
    MoveTo({3.3f, 0.2f, 0}, {0, 0, 0});
    MoveTo({0, 0, 0}, {3.3f, 0.2f, 0});
    // The sixth entry removes the remaining trace, and the item is reported once. Its collider is
    // switched off, so the tool can't find it again.
    ASSERT_EQ(erased.size(), 1u);
    EXPECT_EQ(erased[0], &mud->transform());
    EXPECT_FALSE(mud->InteractionCollider()->enabled());
    EXPECT_EQ(all, 0) << "raised after the release, not before";
    Touch(RawTouchKind::Up, {3.3f, 0.2f, 0});
    // The final event waits for the release and then for a short delay. It is still missing after
    // 0.4 seconds and has come after 0.6, so the delay ends between the two.
    RunFor(0.4);
    EXPECT_EQ(all, 0);
    RunFor(0.2);
    EXPECT_EQ(all, 1);
    EXPECT_TRUE(Logged("EraserHoverAction: a handler of OnAllItemsErased failed: the bath ran over"));
    // Later releases raise it no more.
    Touch(RawTouchKind::Down, {3.3f, 0.2f, 0});
    MoveTo({3.3f, 0.2f, 0}, {0, 0, 0});
    Touch(RawTouchKind::Up, {0, 0, 0});
    RunFor(1);
    EXPECT_EQ(all, 1);
    EXPECT_EQ(erased.size(), 1u);
}

TEST_F(HoverActionsTest, HoldModeFadesWhileTheEraserStaysOnTheItem) {
    Container* mud = Box("Mud", "mud", {3, 0, 0});
    mud->storageParent.reset();
    auto* eraser = Hoverer<EraserHoverAction>("mud", {0, 0, 0}, [](EraserHoverAction& e) {
        e.HoldToErase = true;
        e.AlphaChangePerSecond = 1;
        e.NumItemsToErase = 1;
    });
    int erased = 0;
    eraser->OnItemErase.AddListener([&](Transform*) { ++erased; });
    Frames(2);
    Touch(RawTouchKind::Down, {0, 0, 0});
    MoveTo({0, 0, 0}, {3, 0, 0});
    // The item already began to fade during the waiting frames of MoveTo, so the alpha is read
    // here and the test measures the change from it, not from 1.
    const float before = mud->GetComponent<SpriteRenderer>()->color.a;
    RunFor(0.3);  // held still on it
    EXPECT_NEAR(mud->GetComponent<SpriteRenderer>()->color.a, before - 0.3f, 0.05f);
    // Together with the 0.3 seconds before, this is 1.5 seconds at a rate of 1 per second, more
    // than a full alpha. The item is erased once, and staying on it longer reports nothing new.
    RunFor(1.2);
    EXPECT_EQ(erased, 1);
    RunFor(1);
    EXPECT_EQ(erased, 1);
    Touch(RawTouchKind::Up, {3, 0, 0});
    RunFor(0.6);
    EXPECT_TRUE(eraser->AllItemsErasedRaised());
}

TEST_F(HoverActionsTest, ForcepsCarryAPickedObjectIntoTheDropContainerOrBackHome) {
    SceneObject* shelf = Make("Shelf");
    Container* fruit = MakeEntity<Container>("Apple", {-3, 0, 0}, {1, 1}, [&](Container& c) { c.tagToCompare = "fruit"; });
    fruit->transform().SetParent(&shelf->transform(), true);
    Container* basket = MakeEntity<Container>("Basket", {3, -2, 0}, {3, 2}, [](Container& c) { c.tagToCompare = "basket"; });
    // The draggable's own tag is left empty on purpose of the set-up: the action supplies the
    // tags, looking for "fruit" to pick up and for "basket" to put down.
    auto* forceps = Hoverer<kit::ForcepsHoverAction>("", {0, 2, 0}, [](kit::ForcepsHoverAction& f) {
        f.pickContainerTag = "fruit";
        f.dropContainerTag = "basket";
        f.anchorDirection = Draggable::AnchorDirection::BottomCenter;
        f.dropOffset = {0, 0.5f, 0};
    });
    Transform* dropped = nullptr;
    Transform* returned = nullptr;
    forceps->onObjectDropped.AddListener([&](Transform* t) { dropped = t; });
    forceps->onObjectReturned.AddListener([&](Transform* t) { returned = t; });
    Frames(2);

    // Over nothing after the pick-up: the apple goes back to the shelf, where it was.
    Touch(RawTouchKind::Down, {0, 2, 0});
    MoveTo({0, 2, 0}, {-3, 0, 0});
    ASSERT_TRUE(forceps->IsHolding());
    EXPECT_EQ(fruit->transform().parent(), &forceps->transform());
    // The forceps and the apple are both one unit high, so bottom to top edge the centres lie 0.5
    // + 0.5 = 1 apart, which gives -1 below the forceps.
    EXPECT_NEAR(fruit->transform().localPosition().y, -1.0f, 1e-4) << "hangs below the forceps' bottom edge";
    // While held, the apple is drawn on the "Selection" layer. The old layer, parent and position
    // have to be remembered at the pick-up, because a failed drop puts all of them back.
    EXPECT_EQ(fruit->GetComponent<SpriteRenderer>()->sortingLayerName, "Selection");
    MoveTo({-3, 0, 0}, {0, 4, 0});
    Touch(RawTouchKind::Up, {0, 4, 0});
    RunFor(0.6);
    EXPECT_EQ(returned, &fruit->transform());
    EXPECT_FALSE(forceps->IsHolding());
    EXPECT_EQ(fruit->transform().parent(), &shelf->transform());
    EXPECT_NEAR(fruit->transform().position().x, -3, 1e-4);
    EXPECT_NEAR(fruit->transform().position().y, 0, 1e-4);
    EXPECT_EQ(fruit->GetComponent<SpriteRenderer>()->sortingLayerName, "Midground");
    RunFor(1.5);  // the forceps' own failed drop sends them home

    // Into the basket.
    Touch(RawTouchKind::Down, {0, 2, 0});
    MoveTo({0, 2, 0}, {-3, 0, 0});
    ASSERT_TRUE(forceps->IsHolding());
    // The basket covers y from -3 to -1. With the forceps at -1.5 the apple hangs at -2.5, so both
    // are inside it.
    MoveTo({-3, 0, 0}, {3, -1.5f, 0});
    Touch(RawTouchKind::Up, {3, -1.5f, 0});
    RunFor(0.6);
    EXPECT_EQ(dropped, &fruit->transform());
    EXPECT_EQ(fruit->transform().parent(), &basket->transform());
    EXPECT_NEAR(fruit->transform().localPosition().y, 0.5f, 1e-4);
    // After the drop the draggable looks for fruit again, not for the basket, so the forceps are
    // ready for the next pick-up.
    EXPECT_EQ(forceps->gameObject().GetComponent<Draggable>()->tagToCompare, "fruit");
    EXPECT_NEAR(forceps->transform().position().y, 2, 1e-3) << "the forceps went home";
}

TEST_F(HoverActionsTest, TheAnchorsPlaceTheHeldObjectAgainstTheForcepsEdges) {
    // Forceps 1 x 1 at the origin, held object 1 x 1: flush at the edges, or by the two half sizes.
    Container* held = MakeEntity<Container>("Held", {0, 0, 0}, {1, 1}, [](Container&) {});
    auto* flush = Hoverer<kit::ForcepsHoverAction>("", {0, 0, 0}, [](auto&) {});
    auto* halves = Hoverer<kit::Forceps>("", {0, 0, 0}, [](auto&) {});
    Draggable& fd = *flush->gameObject().GetComponent<Draggable>();
    Draggable& hd = *halves->gameObject().GetComponent<Draggable>();
    struct Case {
        Draggable::AnchorDirection anchor;
        Vec2 expected;
    };
    // Tool and object are both 1 x 1, so at a corner the centres are half plus half, 1 unit, apart
    // on both axes: TopLeft gives {-1, 1}. In the middle there is no offset. The two forceps
    // classes must agree on this.
    for (const Case& c : {Case{Draggable::AnchorDirection::TopLeft, {-1, 1}}, Case{Draggable::AnchorDirection::MiddleCenter, {0, 0}},
                          Case{Draggable::AnchorDirection::BottomRight, {1, -1}}}) {
        Vec2 a, b;
        ASSERT_TRUE(flush->AnchorOffset(fd, held->gameObject(), c.anchor, a));
        ASSERT_TRUE(halves->AnchorOffset(hd, held->gameObject(), c.anchor, b));
        EXPECT_EQ(a, c.expected);
        EXPECT_EQ(b, c.expected);
    }
    Vec2 out;
    // The value 9 stands for no anchor, so the call returns false. Callers have to check the
    // result before they use the offset.
    EXPECT_FALSE(flush->AnchorOffset(fd, held->gameObject(), static_cast<Draggable::AnchorDirection>(9), out));
}

TEST_F(HoverActionsTest, ForcepsThatDragFadeATouchedItemAndCompleteOnTheTenthStepOnly) {
    SceneObject* item = Make("Crumb");
    item->transform().SetPosition({3, 0, 0});
    item->AddComponent<BoxCollider2D>()->size = {2, 2};
    auto* fading = item->AddComponent<SpriteRenderer>();
    auto* forcepsItem = item->AddComponent<kit::ForcepsItem>();
    forcepsItem->fadingSpriteRendererList = {fading};
    forcepsItem->containerTag = "crumb";
    int interactions = 0;
    forcepsItem->onHoverInteraction.AddListener([&] { ++interactions; });
    auto* forceps = MakeEntity<kit::Forceps_Drag_Drop::ForcepsDraggable>("Tweezers", {0, 0, 0}, {1, 1}, [](auto& f) {
        f.tagToCompare = "crumb";
        f.alphaFadingEffect = true;
    });
    Frames(2);
    Touch(RawTouchKind::Down, {0, 0, 0});
    MoveTo({0, 0, 0}, {3, 0, 0}, 6);
    int steps = 0;
    Vec3 at{3, 0, 0};
    // Swinging between 3.1 and 2.9 keeps the tool on the crumb while every move is a new drag
    // step. MoveTo may already have used up some of the ten fading steps, so the loop waits for
    // the event and stops at 30 moves if it doesn't come.
    while (interactions == 0 && steps < 30) {
        at.x = at.x > 3 ? 2.9f : 3.1f;
        Touch(RawTouchKind::Move, at);
        ++steps;
    }
    EXPECT_EQ(interactions, 1);
    EXPECT_TRUE(forceps->hasObject);
    EXPECT_TRUE(forcepsItem->fadingSpriteRendererList.empty());
    // Ten steps of 0.1 take a full alpha just below zero (single precision): the tenth completed it.
    EXPECT_LT(fading->color.a, 0);
    // An eleventh step would leave the alpha near -0.1, so this lower bound shows that fading
    // stopped with the step that completed the item.
    EXPECT_GT(fading->color.a, -0.05f);
    for (int i = 0; i < 10; ++i) {
        at.x = at.x > 3 ? 2.9f : 3.1f;
        Touch(RawTouchKind::Move, at);
    }
    EXPECT_EQ(interactions, 1) << "an item faded away never completes again";
    Touch(RawTouchKind::Up, {-3, 3, 0});
    EXPECT_FALSE(forceps->hasObject);
}

TEST_F(HoverActionsTest, TriggerReportsEnterOnceStayWhileOverAndExitWhenApart) {
    Container* spot = Box("Spot", "t", {3, 0, 0});
    auto* trigger = Hoverer<TriggerHoverAction>("t", {0, 0, 0}, [](TriggerHoverAction&) {});
    std::vector<std::string> seen;
    trigger->OnEntityEnterEvent.AddListener([&](kit::Entity* e) { seen.push_back("enter " + e->gameObject().name); });
    int stays = 0;
    trigger->OnEntityStayEvent.AddListener([&](kit::Entity*) { ++stays; });
    trigger->OnEntityExitEvent.AddListener([&](kit::Entity* e) { seen.push_back("exit " + e->gameObject().name); });
    Frames(2);
    Touch(RawTouchKind::Down, {0, 0, 0});
    MoveTo({0, 0, 0}, {3, 0, 0});
    // A shift of 0.4 keeps the tool over the spot. It adds stay reports but must not bring a
    // second enter or an early exit, which the exact list at the end would show.
    MoveTo({3, 0, 0}, {3.4f, 0, 0});
    EXPECT_GT(stays, 5);
    MoveTo({3.4f, 0, 0}, {-2, 0, 0});
    Touch(RawTouchKind::Up, {-2, 0, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"enter Spot", "exit Spot"}));
    (void)spot;
}

}  // namespace

}  // namespace hover_actions_test
