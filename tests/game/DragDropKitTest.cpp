// The drag-and-drop kit from real touches: drops taken by tag, storage places, the failed drop's
// shake and slide home, dragging inside bounds, hover reports, taps once per press, counters.
#include <string>
#include <vector>

#include "DragDropKitWorld.h"
#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/Counter.h"
#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "VantroBase/GameUtils/Scripts/Basic/Tappable.h"
#include "engine/anim/Tween.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/SpriteRenderer.h"

namespace drag_drop_kit_test {

using namespace engine;
using VantroBase::GameUtils::Scripts::Container;
using VantroBase::GameUtils::Scripts::Counter;
using VantroBase::GameUtils::Scripts::CounterValueEvent;
using VantroBase::GameUtils::Scripts::Entity;
using VantroBase::GameUtils::Scripts::Tappable;
using VantroBase::GameUtils::Scripts::Basic::Draggable;

namespace {

using DragDropKitTest = DragDropKitWorld;

// The piece ends up with two colliders: its own takes touches, and one on a child object serves
// for meeting containers. The test checks the child's name, layer and size, then casts at the
// piece to see which of the two answers.
TEST_F(DragDropKitTest, AnEntityGetsAnInteractionColliderThatCollidesWithNothingAndTakesNoTouches) {
    Draggable* d = Piece("fruit", {0, 0, 0});
    Collider2D* ic = d->InteractionCollider();
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(ic->gameObject().name, Entity::InteractionColliderName);
    EXPECT_EQ(ic->gameObject().layer, PhysicsLayerIndex("Interaction Layer"));
    EXPECT_EQ(ic->gameObject().parentObject(), &d->gameObject());
    // The size matches the 1 x 1 touch collider that Piece gives every piece.
    EXPECT_EQ(dynamic_cast<BoxCollider2D*>(ic)->size, (Vec2{1, 1}));
    EXPECT_FALSE(ic->isTrigger);
    EXPECT_EQ(d->GetTouchCollider(), d->gameObject().GetComponent<BoxCollider2D>());
    // A template that already carries one keeps it.
    EXPECT_EQ(d->GetInteractionCollider(), ic);
    Frames(1);
    std::vector<RaycastResult> hits;
    Events().RaycastAll(ScreenOf({0, 0, 0}), hits);
    // Both colliders cover this point, so a single hit shows that the interaction collider is left
    // out of touch picking.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject.get(), &d->gameObject());
}

TEST_F(DragDropKitTest, ADropIsTakenByTheContainerWithTheSameTagAndAWrongOneSlidesHome) {
    Container* apples = Box("Apples", "apple", {3, 0, 0});
    Container* pears = Box("Pears", "pear", {-3, 0, 0});
    // The piece starts clear of both boxes: they span y from -1 to 1, and the piece reaches up
    // only to -2.5.
    Draggable* apple = Piece("apple", {0, -3, 0});
    int correct = 0, incorrect = 0;
    Transform* handled = nullptr;
    apple->onCorrectHandledEvent.AddListener([&] { ++correct; });
    apple->onIncorrectHandledEvent.AddListener([&] { ++incorrect; });
    apples->onHandleInteraction.AddListener([&](Transform* t) { handled = t; });
    Frames(2);

    DragFromTo({0, -3, 0}, {-3, 0, 0});  // onto the pears: refused
    EXPECT_EQ(correct, 0);
    EXPECT_EQ(incorrect, 1);
    EXPECT_EQ(pears->HandledCount(), 0);
    // Two seconds outlast both shakes and the slide. The next drag presses at the old start point,
    // so the piece has to be back there and draggable again.
    RunFor(2.0);
    EXPECT_NEAR(apple->transform().position().x, 0, 1e-3);
    EXPECT_NEAR(apple->transform().position().y, -3, 1e-3);

    DragFromTo({0, -3, 0}, {3, 0, 0});
    EXPECT_EQ(correct, 1);
    // Still 1 from the first drop: a drop that is taken must not raise the incorrect event as
    // well.
    EXPECT_EQ(incorrect, 1);
    EXPECT_EQ(handled, &apple->transform());
    // Box makes the container its own storageParent, so a stored piece becomes its child.
    EXPECT_EQ(apple->transform().parent(), &apples->transform());
}

TEST_F(DragDropKitTest, OfTwoContainersUnderADropTheFirstThatAcceptsTakesItOnce) {
    Container* closed = Box("Closed", "apple", {0, 0, -1});  // nearer the camera, but not taking drops
    closed->acceptObjects = false;
    // All three boxes cover the drop point at the origin: this one spans x from -0.5 to 1.5 and
    // the next from -1.5 to 0.5. From the camera at z -10 the depth order is closed, open, also,
    // so this is the first that accepts.
    Container* open = Box("Open", "apple", {0.5f, 0, 0});
    Container* also = Box("Also", "apple", {-0.5f, 0, 1});
    Draggable* apple = Piece("apple", {0, -3, 0});
    int correct = 0;
    apple->onCorrectHandledEvent.AddListener([&] { ++correct; });
    Frames(2);
    DragFromTo({0, -3, 0}, {0, 0, 0});
    // Two boxes would accept the drop, yet the piece hears of one success only.
    EXPECT_EQ(correct, 1);
    EXPECT_EQ(closed->HandledCount(), 0);
    EXPECT_EQ(open->HandledCount(), 1);
    EXPECT_EQ(also->HandledCount(), 0);
}

TEST_F(DragDropKitTest, FixedPlacesAreTakenInTurnAndRandomPlacesStayInTheirBox) {
    Container* c = Box("Basket", "apple", {0, 0, 0});
    c->useFixedPositions = true;
    c->animate = true;
    c->animDuration = 0.05f;
    c->fixedPositions = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    std::vector<Draggable*> pieces;
    // Five pieces go to three places, so the fourth starts again at the first place. They are
    // handed straight to the container, with no touches involved.
    for (int i = 0; i < 5; ++i) {
        pieces.push_back(Piece("apple", {0, 0, 0}));
        ASSERT_TRUE(c->OnHandlingObject(*pieces.back()));
    }
    // This is longer than the 0.05 s slide, so each piece is read at its final place.
    RunFor(0.2);
    std::vector<float> xs;
    for (Draggable* d : pieces) xs.push_back(d->transform().localPosition().x);
    // The floats are compared exactly, so a slide has to finish on its place and not merely close
    // to it.
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 1, 2}));

    // No fixed places: a random place inside the box, even with the corners given the wrong way round.
    c->fixedPositions.clear();
    c->minStoragePosition = {1, 1, 0};
    c->maxStoragePosition = {-1, -1, 0};
    // The place is random, so one draw could fall inside by luck; twenty make a wrong range likely
    // to show.
    for (int i = 0; i < 20; ++i) {
        const Vec3 p = c->NextStoragePosition();
        EXPECT_GE(p.x, -1);
        EXPECT_LE(p.x, 1);
        EXPECT_GE(p.y, -1);
        EXPECT_LE(p.y, 1);
    }
}

TEST_F(DragDropKitTest, AnAnimatedStoreSlidesOrJumpsToItsPlaceAndReportsTheEnd) {
    // Each type gets a fresh basket, piece and completion count, and the basket is destroyed at
    // the end of the pass.
    for (auto type : {Container::AnimationType::Linear, Container::AnimationType::Jump}) {
        Container* c = Box("Basket", "apple", {0, 0, 0});
        c->animate = true;
        c->animationType = type;
        c->useFixedPositions = true;
        c->fixedPositions = {{0, 1, 0}};
        c->setSortingLayer = true;
        c->sortingLayer = "Foreground";
        int done = 0;
        c->onHandleTweenCompletion.AddListener([&] { ++done; });
        Draggable* d = Piece("apple", {2, 1, 0});  // level with its place: any rise is the jump
        // The piece wakes and settles for a frame before it is handed over.
        Frames(1);
        ASSERT_TRUE(c->OnHandlingObject(*d));
        float highest = -100;
        // Sixty frames are about one second, which has to cover the whole animation at its default
        // duration, because the test does not set one.
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            highest = std::max(highest, d->transform().localPosition().y);
        }
        EXPECT_EQ(done, 1);
        EXPECT_NEAR(d->transform().localPosition().x, 0, 1e-4);
        EXPECT_NEAR(d->transform().localPosition().y, 1, 1e-4);
        // MakeEntity starts each picture on "Midground", so the new layer comes from the
        // container.
        EXPECT_EQ(d->GetComponent<SpriteRenderer>()->sortingLayerName, "Foreground");
        // Start and place are both at y 1, so a hop of 1 peaks near 2. The height is sampled once
        // a frame and can miss the very top, hence 1.8. A straight slide stays at 1, give or take
        // rounding.
        if (type == Container::AnimationType::Jump)
            EXPECT_GT(highest, 1.8f);  // a hop of jumpHeight 1 on the way
        else
            EXPECT_LE(highest, 1.0001f);
        E().Destroy(&c->gameObject());
        Frames(1);
    }
}

// There is no container in this world, so the release is bound to fail. The test then follows the
// whole way back: two shakes, the slide, and the return of dragging and of the old sorting layer.
TEST_F(DragDropKitTest, AFailedDropShakesTwiceThenSlidesHomeAndIsDraggableAgain) {
    Draggable* d = Piece("apple", {0, 0, 0});
    Frames(2);
    Touch(RawTouchKind::Down, {0, 0, 0});
    EXPECT_EQ(d->GetComponent<SpriteRenderer>()->sortingLayerName, "Selection");
    for (int i = 1; i <= 10; ++i) Touch(RawTouchKind::Move, {0.3f * float(i), 0, 0});
    // The piece trails behind the finger; these frames let it catch up before the release.
    Frames(30);
    Touch(RawTouchKind::Up, {3, 0, 0});
    EXPECT_EQ(d->FailedDrops(), 1);
    EXPECT_FALSE(d->IsDraggable());

    // First the 15-degree shake (0.5 s), then the 30-degree one (0.5 s): both swing about z.
    float firstSwing = 0, secondSwing = 0;
    // Thirty frames are half a second, the length of one shake, so each loop samples mainly its
    // own shake.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        // The piece swings to both sides, so the size of the angle counts. This relies on signed
        // angles: a swing to -15 read as 345 would break the upper limit below.
        firstSwing = std::max(firstSwing, std::fabs(d->transform().localEulerAngles().z));
    }
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        secondSwing = std::max(secondSwing, std::fabs(d->transform().localEulerAngles().z));
    }
    EXPECT_GT(firstSwing, 5);
    EXPECT_LE(firstSwing, 15.5f);
    EXPECT_GT(secondSwing, firstSwing);
    EXPECT_FALSE(d->IsDraggable());  // still on its way home
    RunFor(0.6);
    EXPECT_NEAR(d->transform().position().x, 0, 1e-3);
    EXPECT_NEAR(d->transform().localEulerAngles().z, 0, 1e-3);
    EXPECT_TRUE(d->IsDraggable());
    EXPECT_EQ(d->GetComponent<SpriteRenderer>()->sortingLayerName, "Midground");

    // A press during the reset is ignored.
    d->ResetPosition(Draggable::ObjectResetType::ResetPosition, 0.5f);
    Touch(RawTouchKind::Down, {0, 0, 0});
    EXPECT_FALSE(d->IsPointerDown());
    Touch(RawTouchKind::Up, {0, 0, 0});
}

// The area spans -2 to 2 on both axes and the piece is 1 wide, so its centre may go no further
// than 2 - 0.5 = 1.5. The finger goes on to (8, 5), well past that on both axes.
TEST_F(DragDropKitTest, ADragBeyondTheBoundingBoxHoldsTheObjectAtTheBoxEdgeInsetByHalfItsSize) {
    SceneObject* area = Make("Area");
    auto* box = area->AddComponent<BoxCollider2D>();
    box->size = {4, 4};
    // The box is handed over before the piece wakes, so the area has to exist first.
    Draggable* d = MakeEntity<Draggable>("Piece", {0, 0, 0}, {1, 1}, [&](Draggable& p) { p.boundingBox = box; });
    Frames(2);
    EXPECT_FALSE(box->enabled());  // the area takes no touches itself
    Touch(RawTouchKind::Down, {0, 0, 0});
    for (int i = 1; i <= 10; ++i) Touch(RawTouchKind::Move, {0.8f * float(i), 0.5f * float(i), 0});
    Frames(60);
    EXPECT_NEAR(d->transform().position().x, 1.5f, 1e-3);
    EXPECT_NEAR(d->transform().position().y, 1.5f, 1e-3);
    Touch(RawTouchKind::Up, {8, 5, 0});
}

TEST_F(DragDropKitTest, HoverEntersStaysAndExitsAsAMatchingDraggablePassesOver) {
    Container* c = Box("Spot", "apple", {3, 0, 0});
    // Piece sets only the tag, so this one is built directly to switch on isHover before it wakes.
    Draggable* d = MakeEntity<Draggable>("Piece", {0, 0, 0}, {1, 1}, [&](Draggable& p) {
        p.tagToCompare = "apple";
        p.isHover = true;
    });
    int enter = 0, stay = 0, exit = 0, hover = 0;
    c->OnHoverEnterEvent.AddListener([&] { ++enter; });
    c->OnHoverStayEvent.AddListener([&] { ++stay; });
    c->OnHoverExitEvent.AddListener([&] { ++exit; });
    d->onHoverEvent.AddListener([&] { ++hover; });
    Frames(2);
    Touch(RawTouchKind::Down, {0, 0, 0});
    for (int i = 1; i <= 10; ++i) Touch(RawTouchKind::Move, {0.3f * float(i), 0, 0});
    Frames(30);
    EXPECT_EQ(enter, 1);
    // Stay repeats while the piece rests over the spot. How many frames that is depends on how
    // soon the trailing piece arrives, so only a lower bound is checked.
    EXPECT_GT(stay, 10);
    EXPECT_GT(hover, 0);
    EXPECT_EQ(exit, 0);
    // The finger goes from x 3 back to -2, and the spot spans 2 to 4, so the piece leaves it
    // completely.
    for (int i = 1; i <= 10; ++i) Touch(RawTouchKind::Move, {3 - 0.5f * float(i), 0, 0});
    Frames(30);
    EXPECT_EQ(exit, 1);
    EXPECT_FALSE(c->IsHovered());
    Touch(RawTouchKind::Up, {-2, 0, 0});
    // Neither leaving nor the release elsewhere may count as a second entry.
    EXPECT_EQ(enter, 1);
}

TEST_F(DragDropKitTest, ATapRaisesOnTapOncePerPressAndNothingOnceSwitchedOff) {
    // The button spans -1 to 1 on both axes. The count below is never set back, so each check
    // includes the taps before it.
    Tappable* t = MakeEntity<Tappable>("Button", {0, 0, 0}, {2, 2}, [](Tappable&) {});
    int taps = 0;
    t->onTap.AddListener([&] { ++taps; });
    Frames(2);
    Touch(RawTouchKind::Down, {0, 0, 0});
    Touch(RawTouchKind::Up, {0, 0, 0});  // release and click in one frame
    EXPECT_EQ(taps, 1);
    // A long press that ends on the object is still one tap (from the click, not the release).
    Touch(RawTouchKind::Down, {0, 0, 0});
    RunFor(0.5);
    Touch(RawTouchKind::Up, {0, 0, 0});
    EXPECT_EQ(taps, 2);
    // A long press that slides off raises nothing.
    Touch(RawTouchKind::Down, {0, 0, 0});
    RunFor(0.5);
    // The point (5, 3) is well outside the button, so the press ends with no click on it.
    Touch(RawTouchKind::Up, {5, 3, 0});
    EXPECT_EQ(taps, 2);
    t->isTappable = false;
    Touch(RawTouchKind::Down, {0, 0, 0});
    Touch(RawTouchKind::Up, {0, 0, 0});
    EXPECT_EQ(taps, 2);
}

TEST_F(DragDropKitTest, ACounterRaisesItsValueEventsOnceAndTheTargetAtAndAboveIt) {
    SceneObject* o = Make("Counter");
    auto* c = o->AddComponent<Counter>();
    c->targetValue = 3;
    c->onValueReachedEvents.resize(1);
    c->onValueReachedEvents[0].value = 2;
    // All three events write to one list, so the check covers their order as well as their number.
    std::vector<std::string> seen;
    c->onValueIncreased.AddListener([&](int v) { seen.push_back("+" + std::to_string(v)); });
    c->onValueReachedEvents[0].onValueReached.AddListener([&] { seen.push_back("at2"); });
    c->onTargetReached.AddListener([&](int v) { seen.push_back("target" + std::to_string(v)); });
    for (int i = 0; i < 4; ++i) c->IncreaseValueBy(1);
    // Within one increase the order is the new value, its value event, then the target. Value 2
    // reports once, while the target reports at 3 and again at 4.
    EXPECT_EQ(seen, (std::vector<std::string>{"+1", "+2", "at2", "+3", "target3", "+4", "target4"}));

    // With a delay the target event carries the value at the time it is raised.
    seen.clear();
    c->currValue = 0;
    c->targetReachedDelay = 0.5f;
    // The count goes from 0 to 3 and then to 4 without landing on 2, so no "at2" is expected in
    // this round.
    c->IncreaseValueBy(3);
    c->IncreaseValueBy(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"+3", "+4"}));
    RunFor(0.6);
    // Both increases were at or above the target, so each has its own delayed event. By the time
    // they are raised the value is 4, so neither says 3.
    EXPECT_EQ(seen, (std::vector<std::string>{"+3", "+4", "target4", "target4"}));
}

}  // namespace

}  // namespace drag_drop_kit_test
