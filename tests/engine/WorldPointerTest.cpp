// Touches on the world: a cast from the main camera onto colliders, behind the UI.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Ui.h"

namespace world_pointer_test {

using namespace engine;

namespace {

// Pushes raw touches into the input queue and checks which objects hear them, and in what order.
// Every Touchable appends "object.event" to the vector behind g_seen, which SetUp points at the
// fixture's own list, so a test compares that list with the exact sequence it expects. Touch
// points are mostly world positions projected through the main camera. Each test builds its scene
// and runs one frame before the first touch.
std::vector<std::string>* g_seen = nullptr;

struct Touchable : Component,
                   PointerDownListener,
                   PointerUpListener,
                   PointerClickListener,
                   BeginDragListener,
                   DragListener,
                   EndDragListener {
    TOBBI_COMPONENT(Touchable)
    void Note(const char* what, const PointerEventData& e) {
        // Needs g_seen set, so handlers may run only between SetUp and TearDown. A press on "left"
        // is noted as "left.down".
        g_seen->push_back(gameObject().name + "." + what);
        lastWorld = e.WorldPosition();
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
    Vec3 lastWorld;
};

class WorldPointerTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        g_seen = &seen;
        Screen::SetSize(1280, 720);
        SceneObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        E().Module<ColliderRaycaster>();
    }
    void TearDown() override {
        TestWorld::TearDown();
        // Cleared after the base TearDown, so a handler that runs while the world is taken down
        // still has a list to write to.
        g_seen = nullptr;
    }
    SceneObject* Box(const std::string& name, Vec3 at, Vec2 size) {
        SceneObject* o = Make(name);
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider2D>()->size = size;
        o->AddComponent<Touchable>();
        return o;
    }
    // Screen pixels (origin bottom-left) of a world point.
    Vec2 ScreenOf(Vec3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }
    // Each event gets a frame of its own, so a down and its up are never handled in the same
    // frame.
    void Touch(RawTouchKind k, Vec2 p) {
        Input().Push({k, 0, p});
        Frames(1);
    }
    std::vector<std::string> seen;
};

}  // namespace

TEST_F(WorldPointerTest, AClickOnAColliderReachesThatObjectOnly) {
    Box("left", {-3, 0, 0}, {2, 2});
    Box("right", {3, 0, 0}, {2, 2});
    Frames(1);
    // Off-centre on purpose: "left" spans x -4 to -2 and y -1 to 1, so the point is inside it and
    // far from "right", which starts at x 2.
    const Vec2 p = ScreenOf({-3.2f, 0.4f, 0});
    Touch(RawTouchKind::Down, p);
    Touch(RawTouchKind::Up, p);
    EXPECT_EQ(seen, (std::vector<std::string>{"left.down", "left.up", "left.click"}));
    // Nothing under the finger: nothing happens.
    seen.clear();
    Touch(RawTouchKind::Down, ScreenOf({0, 4, 0}));
    Touch(RawTouchKind::Up, ScreenOf({0, 4, 0}));
    EXPECT_TRUE(seen.empty());
}

TEST_F(WorldPointerTest, ADragRaisesBeginDragAndEnd) {
    Box("box", {0, 0, 0}, {3, 3});
    Frames(1);
    Touch(RawTouchKind::Down, ScreenOf({0, 0, 0}));
    // The first move raises both begin and drag, the second only drag. The release at x 1.0 is
    // still inside the box, which reaches 1.5, so a click comes too, between up and end.
    Touch(RawTouchKind::Move, ScreenOf({0.5f, 0, 0}));
    Touch(RawTouchKind::Move, ScreenOf({1.0f, 0, 0}));
    Touch(RawTouchKind::Up, ScreenOf({1.0f, 0, 0}));
    EXPECT_EQ(seen, (std::vector<std::string>{"box.down", "box.begin", "box.drag", "box.drag", "box.up", "box.click",
                                              "box.end"}));
}

TEST_F(WorldPointerTest, TheObjectInFrontTakesTheTouch) {
    SceneObject* back = Box("back", {0, 0, 1}, {4, 4});
    // The camera stands at z -10, so this box is 9 units away and the other 11.
    SceneObject* front = Box("front", {0, 0, -1}, {2, 2});
    (void)back;
    (void)front;
    Frames(1);
    Touch(RawTouchKind::Down, ScreenOf({0, 0, 0}));
    Touch(RawTouchKind::Up, ScreenOf({0, 0, 0}));
    EXPECT_EQ(seen, (std::vector<std::string>{"front.down", "front.up", "front.click"}));
}


TEST_F(WorldPointerTest, AUiButtonInFrontOfAColliderTakesTheTouch) {
    Box("world", {0, 0, 0}, {6, 6});
    SceneObject* canvasObject = Make("Canvas");
    canvasObject->AddComponent<Canvas>();
    RectTransform::Require(*canvasObject);
    SceneObject* buttonObject = Make("Button", canvasObject);
    RectTransform& r = RectTransform::Require(*buttonObject);
    r.SetSizeDelta({300, 300});
    buttonObject->AddComponent<Image>();
    int clicks = 0;
    buttonObject->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    // Half of 1280 by 720, which is also where the world origin projects, so button and collider
    // both lie under this touch.
    const Vec2 centre{640, 360};
    Touch(RawTouchKind::Down, centre);
    Touch(RawTouchKind::Up, centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(seen.empty());  // the collider behind the button heard nothing
    // Beside the button the collider gets the touch.
    const Vec2 beside = ScreenOf({2.5f, 0, 0});
    Touch(RawTouchKind::Down, beside);
    Touch(RawTouchKind::Up, beside);
    EXPECT_EQ(seen, (std::vector<std::string>{"world.down", "world.up", "world.click"}));
}

}  // namespace world_pointer_test
