// Touch phases and the pointer events they turn into.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvents.h"

namespace pointer_events_test {

using namespace engine;

namespace {

// Points at the running test's list. The handlers are components that know nothing of the fixture,
// so they write through this global; it is null outside a test.
std::vector<std::string>* g_events = nullptr;

// Logs each call as "name.event" into the one shared list, so the tests can check the order of
// events as well as which object got them.
struct AllHandlers : Component,
                     PointerDownListener,
                     PointerUpListener,
                     PointerClickListener,
                     PointerEnterListener,
                     PointerExitListener,
                     BeginDragListener,
                     DragListener,
                     EndDragListener {
    TOBBI_COMPONENT(AllHandlers)
    void Note(const char* what) { g_events->push_back(gameObject().name + "." + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
};

struct ClickOnly : Component, PointerClickListener {
    TOBBI_COMPONENT(ClickOnly)
    void OnPointerClick(PointerEventData& e) override {
        // Cutting x to a whole number keeps the text exact, so a click at x = 20 reads
        // "panel.click@20".
        g_events->push_back(gameObject().name + ".click@" + std::to_string(static_cast<int>(e.position.x)));
    }
};

// Screen rectangles standing in for what UI or colliders would report.
struct BoxCaster : PointerRaycaster {
    struct Box {
        Rect rect;
        Ref<SceneObject> object;
        int priority;
    };
    std::vector<Box> boxes;
    // Reports every box under the point in list order, with its priority, and leaves the choice of
    // the front one to the caller. Boxes whose object is gone or inactive are passed over.
    void Raycast(Vec2 screen, std::vector<RaycastResult>& out) override {
        for (auto& b : boxes)
            if (b.object && b.object->activeInHierarchy() && b.rect.Contains(screen)) {
                RaycastResult r;
                r.gameObject = b.object;
                r.casterPriority = b.priority;
                out.push_back(r);
            }
    }
};

class PointerEventsTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        g_events = &events;
        // Registered by address. The caster is a member of the fixture, so it is still there while
        // TearDown takes the world down.
        Events().AddRaycaster(&caster);
    }
    void TearDown() override {
        // The world goes down first, while `g_events` is still set, so a handler called during
        // that time still has a list to write to.
        TestWorld::TearDown();
        g_events = nullptr;
    }
    // Only queues the event; it shows up in the touches when the next frame runs. Single-finger
    // tests leave the finger at 0.
    void Raw(RawTouchKind k, float x, float y, int finger = 0) { Input().Push({k, finger, {x, y}}); }
    std::vector<std::string> events;
    BoxCaster caster;
};

}  // namespace

TEST_F(PointerEventsTest, TouchPhasesFollowTheRawEvents) {
    std::vector<TouchPhase> phases;
    Raw(RawTouchKind::Down, 10, 10);
    Raw(RawTouchKind::Up, 10, 10);  // a tap within one frame still shows its press first
    Frames(1);
    ASSERT_EQ(Input().TouchCount(), 1);
    EXPECT_EQ(Input().GetTouch(0)->phase, TouchPhase::Began);
    Frames(1);
    ASSERT_EQ(Input().TouchCount(), 1);
    EXPECT_EQ(Input().GetTouch(0)->phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input().TouchCount(), 0);

    Raw(RawTouchKind::Down, 10, 10);
    Frames(1);
    Frames(1);
    EXPECT_EQ(Input().GetTouch(0)->phase, TouchPhase::Stationary);
    Raw(RawTouchKind::Move, 30, 10);
    Frames(1);
    EXPECT_EQ(Input().GetTouch(0)->phase, TouchPhase::Moved);
    // From x = 10 to x = 30 since the frame before.
    EXPECT_EQ(Input().GetTouch(0)->deltaPosition, Vec2(20, 0));
    // Multi-touch is off: a second finger is ignored while the first is down.
    Raw(RawTouchKind::Down, 50, 50, 1);
    Frames(1);
    EXPECT_EQ(Input().TouchCount(), 1);
    Input().multiTouchEnabled = true;
    // Finger 1's press was dropped and does not come back when multi-touch is turned on, so the
    // two touches counted are fingers 0 and 2.
    Raw(RawTouchKind::Down, 50, 50, 2);
    Frames(1);
    EXPECT_EQ(Input().TouchCount(), 2);
}

TEST_F(PointerEventsTest, ATapRaisesDownUpAndClickOnTheObjectHitOnly) {
    SceneObject* a = Make("a");
    a->AddComponent<AllHandlers>();
    SceneObject* b = Make("b");
    b->AddComponent<AllHandlers>();
    caster.boxes = {{{0, 0, 100, 100}, a, 0}, {{200, 0, 100, 100}, b, 0}};
    Raw(RawTouchKind::Down, 50, 50);
    Raw(RawTouchKind::Up, 50, 50);
    // One frame shows the press and the next the release, even though both were queued together.
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"a.enter", "a.down", "a.up", "a.click", "a.exit"}));
}

TEST_F(PointerEventsTest, ADragRaisesBeginDragAndEndButNoClickWhenItLeaves) {
    SceneObject* a = Make("a");
    a->AddComponent<AllHandlers>();
    caster.boxes = {{{0, 0, 100, 100}, a, 0}};
    Raw(RawTouchKind::Down, 10, 10);
    Frames(1);
    Raw(RawTouchKind::Move, 15, 10);  // below the threshold: no drag yet
    Frames(1);
    Raw(RawTouchKind::Move, 40, 10);
    // Now 30 from the press, past the threshold: the begin and the first drag come in the same
    // frame.
    Frames(1);
    Raw(RawTouchKind::Move, 150, 10);  // leaves the object while dragging
    // The drag stays with the object that was pressed, so `a` hears another drag after its exit.
    // On release the up comes before the end, with no click.
    Frames(1);
    Raw(RawTouchKind::Up, 150, 10);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a.enter", "a.down", "a.begin", "a.drag", "a.exit", "a.drag", "a.up",
                                                "a.end"}));
}

TEST_F(PointerEventsTest, TheFrontHitTakesTheTouchAndEventsBubbleToParents) {
    SceneObject* world = Make("world");
    world->AddComponent<AllHandlers>();
    SceneObject* panel = Make("panel");
    panel->AddComponent<ClickOnly>();
    SceneObject* label = Make("label", panel);  // no handler: the parent's click handles it
    // Both boxes cover (20, 20), and the label's priority of 10 puts it in front. The world would
    // log five events for a tap, so a single entry shows that it heard nothing.
    caster.boxes = {{{0, 0, 100, 100}, world, 0}, {{0, 0, 50, 50}, label, 10}};
    Raw(RawTouchKind::Down, 20, 20);
    Raw(RawTouchKind::Up, 20, 20);
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"panel.click@20"}));
    events.clear();
    // Outside the label's 50 by 50 box, so this tap reaches the world behind it.
    Raw(RawTouchKind::Down, 80, 80);
    Raw(RawTouchKind::Up, 80, 80);
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"world.enter", "world.down", "world.up", "world.click", "world.exit"}));
}

TEST_F(PointerEventsTest, ReleasingOverAnotherObjectIsNoClick) {
    SceneObject* a = Make("a");
    a->AddComponent<ClickOnly>();
    SceneObject* b = Make("b");
    b->AddComponent<ClickOnly>();
    caster.boxes = {{{0, 0, 100, 100}, a, 0}, {{200, 0, 100, 100}, b, 0}};
    Raw(RawTouchKind::Down, 50, 50);
    Frames(1);
    Raw(RawTouchKind::Move, 250, 50);
    Raw(RawTouchKind::Up, 250, 50);
    Frames(2);
    // A click needs the press and the release on the same object: `a` had only the press and `b`
    // only the release.
    EXPECT_TRUE(events.empty());
}

}  // namespace pointer_events_test
