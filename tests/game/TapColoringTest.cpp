// Splash colouring on a picture: the decorative splash shows at once and fades, the blot of paint
// comes a moment later in the balloon's colour, a finger dragged over the picture paints nothing,
// and a splash balloon colours the nearest of the pictures under it.
#include <gtest/gtest.h>

#include <memory>

#include "TestWorld.h"
#include "balloons/games/pop_coloring/BalloonSplashHandler.h"
#include "balloons/games/pop_coloring/SplashColoringObjectScript.h"
#include "coloring/CursorController.h"
#include "coloring/TapColoring.h"
#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "engine/paint/PaintLayer.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace tap_coloring_test {

using namespace engine;

namespace {

// The two colours differ in every channel, so a blot painted in the other splash's colour can't
// pass a comparison.
constexpr Color kBlue{0.2f, 0.4f, 1.0f, 1};
constexpr Color kPink{1.0f, 0.5f, 0.7f, 1};

// A picture of 4x4 units at 25 pixels a unit, white all over, as a colouring template makes it.
const char* kPicture = R"({"name": "Coloring_0", "children": [
  {"name": "Picture", "components": [
    {"type": "SpriteRenderer"},
    {"type": "PaintLayer", "fields": {"brush": {"size": 1.0}}},
    {"type": "TapColoring", "fields": {"fakeSplashParent": "Splashes", "paintManager": "Picture#PaintLayer",
                                       "targetBrushSize": 1.0, "splashFadeDelay": 1.0, "splashFadeTime": 0.5}}],
   "children": [{"name": "ColoringTarget", "components": [
     {"type": "BoxCollider2D", "fields": {"size": [4, 4], "isTrigger": true}},
     {"type": "SplashColoringObjectScript"}]}]},
  {"name": "Splashes"}]})";
const char* kSplash = R"({"name": "Splash", "components": [{"type": "SpriteRenderer"}]})";

// Each test adds its pictures through AddPicture, lets a frame or two run so that the components
// start, then acts and steps time. Paint is read straight from the layer's canvas, where alpha 0
// means nothing was painted at that pixel.
class TapColoringTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        SceneObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        // 100 pixels at 25 a unit make 4 units, the same as the collider in kPicture, so the
        // touchable area and the visible page coincide.
        white = Sprite::Whole("page", Texture::Create(100, 100, {255, 255, 255, 255}), {0.5f, 0.5f}, 25);
        splashTemplate = ParseTemplate(kSplash, "splash");
        // A fatal failure here keeps the test body from running with a null splash prefab.
        ASSERT_NE(splashTemplate, nullptr);
    }
    // Builds the template and moves its root, so picture, collider and splash parent move
    // together. The sprite and the splash prefab are absent from the JSON and are set here, before
    // the caller runs the first frame.
    TapColoring* AddPicture(Vec3 at) {
        auto asset = ParseTemplate(kPicture, "picture");
        SceneObject* root = Instantiate(*asset, nullptr);
        root->transform().SetPosition(at);
        SceneObject* picture = root->transform().Find("Picture") ? &root->transform().Find("Picture")->gameObject() : nullptr;
        picture->GetComponent<SpriteRenderer>()->sprite = white;
        auto* coloring = picture->GetComponent<TapColoring>();
        coloring->splashPrefab = splashTemplate;
        return coloring;
    }
    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Truncates to the pixel that holds the point, so `world` has to lie on the picture.
    static Rgba8 PaintAt(TapColoring& c, Vec3 world) {
        PaintLayer* layer = c.paintManager.get();
        const Vec2 p = layer->WorldToPixel(world);
        return layer->Canvas()->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Returns -1 when the parent reference is not resolved, so a missing parent can't pass for "no
    // splashes left".
    static int Splashes(TapColoring& c) {
        return c.fakeSplashParent ? c.fakeSplashParent->transform().childCount() : -1;
    }

    std::shared_ptr<Sprite> white;
    std::shared_ptr<TemplateAsset> splashTemplate;
};

// With a delay of 1 s and a fade of 0.5 s, a splash made at t has its blot at t + 1 and is gone at
// t + 1.5. The left one comes at 0 (blot 1.0, gone 1.5), the right one at 0.2 (blot 1.2, gone
// 1.7).
TEST_F(TapColoringTest, SplashAtOnceBlotAfterASecondGoneAfterOneAndAHalf) {
    TapColoring* c = AddPicture({0, 0, 0});
    Frames(2);
    ASSERT_TRUE(c->Loaded);
    const Vec3 left{-1, 0, 0}, right{1, 0.5f, 0};
    c->SpawnFakeSplash({left.x, left.y}, kBlue);
    c->OnDownMethod(ScreenOf(left), kBlue);
    RunFor(0.2);
    c->SpawnFakeSplash({right.x, right.y}, kPink);
    c->OnDownMethod(ScreenOf(right), kPink);
    EXPECT_EQ(Splashes(*c), 2);
    // Now at 0.9 s, shortly before the left blot is due.
    RunFor(0.7);
    EXPECT_EQ(PaintAt(*c, left).a, 0) << "no paint before the splash starts to fade";
    // 1.05 s: the left blot is down, the right one is still 0.15 s away.
    RunFor(0.15);
    EXPECT_EQ(PaintAt(*c, left), ToRgba8(kBlue));
    EXPECT_EQ(PaintAt(*c, right).a, 0);
    // 1.25 s: both are down, and the second must not have recoloured the first.
    RunFor(0.2);
    EXPECT_EQ(PaintAt(*c, right), ToRgba8(kPink)) << "each blot keeps its own colour";
    EXPECT_EQ(PaintAt(*c, left), ToRgba8(kBlue));
    // 1.6 s lies between the two ends, 1.5 and 1.7, so exactly one splash remains.
    RunFor(0.35);
    EXPECT_EQ(Splashes(*c), 1) << "the first splash is gone 1.5 s after it came";
    RunFor(0.3);
    EXPECT_EQ(Splashes(*c), 0);
    EXPECT_EQ(c->BlotsPainted(), 2);
}

TEST_F(TapColoringTest, DraggingAFingerOverThePicturePaintsNothing) {
    TapColoring* c = AddPicture({0, 0, 0});
    Frames(2);
    // Both ends lie inside the picture, which reaches from -2 to 2, so the whole drag runs over
    // paintable ground.
    const Vec2 a = ScreenOf({-1.5f, 0, 0}), b = ScreenOf({1.5f, 0, 0});
    Input().Push({RawTouchKind::Down, 0, a});
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
        Input().Push({RawTouchKind::Move, 0, Vec2::Lerp(a, b, i / 10.0f)});
        Frames(1);
    }
    // The finger lifts before the check, so paint laid only on release would be caught too.
    Input().Push({RawTouchKind::Up, 0, b});
    Frames(2);
    const auto px = c->paintManager->Canvas()->Pixels();
    // Looks at the alpha byte of each RGBA pixel. ASSERT stops at the first painted one instead of
    // reporting them all.
    for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 0);
}

TEST_F(TapColoringTest, SplashBalloonColoursTheNearerPictureAndPopsOverNone) {
    // Both pictures cover x = 0.2: this one spans -0.8 to 3.2, the other -1.6 to 2.4. Their
    // centres are 1.0 and 0.2 away from the balloon. The farther one is added first, so taking the
    // first one added would fail.
    TapColoring* far = AddPicture({1.2f, 0, 0});
    TapColoring* near = AddPicture({0.4f, 0, 0});
    SceneObject* balloon = Make("SplashBalloon");
    auto* handler = balloon->AddComponent<BalloonSplashHandler>();
    handler->balloonEffectColor = kPink;
    balloon->transform().SetPosition({0.2f, 0, 0});
    Frames(2);
    ICheckable* target = handler->FindColoringTarget({0.2f, 0});
    ASSERT_NE(target, nullptr);
    // The target sits on the child ColoringTarget, so its picture is found by walking up the
    // parents.
    EXPECT_EQ(target->GetTransform().gameObject().GetComponentInParent<TapColoring>(), near);

    handler->OnPointerDown(balloon, Vec3(ScreenOf({0.2f, 0, 0})));
    EXPECT_FALSE(handler->canClick);
    // Just past the 1 s delay, so the blot has been painted.
    RunFor(1.1);
    EXPECT_EQ(PaintAt(*near, {0.2f, 0, 0}), ToRgba8(kPink));
    EXPECT_EQ(PaintAt(*far, {0.2f, 0, 0}).a, 0);

    // Far from any picture: a splash still shows and the balloon still pops.
    SceneObject* lone = Make("SplashBalloon");
    auto* alone = lone->AddComponent<BalloonSplashHandler>();
    lone->transform().SetPosition({-20, 0, 0});
    Frames(1);
    EXPECT_EQ(alone->FindColoringTarget({-20, 0}), nullptr);
    // The earlier splash lasts 1.5 s and may still be fading, so the count is compared before and
    // after the touch, with no frame in between.
    const int splashes = Splashes(*TapColoring::instance);
    alone->OnPointerDown(lone, Vec3(ScreenOf({-20, 0, 0})));
    EXPECT_EQ(Splashes(*TapColoring::instance), splashes + 1);
    EXPECT_FALSE(alone->canClick);
}

TEST_F(TapColoringTest, ThePictureRegisteredGoesWithItsObjectAndTheNextTakesOver) {
    TapColoring* first = AddPicture({0, 0, 0});
    Frames(1);
    EXPECT_EQ(TapColoring::instance.get(), first);
    // TapColoring sits on the child Picture; destroying its parent removes the whole template. The
    // frame after it lets the destruction take effect before `instance` is read.
    E().Destroy(&first->transform().parent()->gameObject());
    Frames(1);
    EXPECT_EQ(TapColoring::instance.get(), nullptr);
    TapColoring* second = AddPicture({0, 0, 0});
    Frames(1);
    EXPECT_EQ(TapColoring::instance.get(), second);
}

TEST_F(TapColoringTest, CursorFliesToTheTouchThenActsAndGoesBackHidden) {
    SceneObject* pointer = Make("Pointer");
    SceneObject* holder = Make("Cursor");
    E().BeginConstruction();
    auto* cursor = holder->AddComponent<CursorController>();
    // Assigned inside the construction bracket, so the pointer is in place before the first frame,
    // which hides it.
    cursor->cursorGo = pointer;
    E().EndConstruction();
    Frames(1);
    EXPECT_FALSE(pointer->activeSelf());
    EXPECT_NEAR(pointer->transform().position().y, -5.76f, 1e-4f);
    int runs = 0;
    // CursorClickButton gets an action but no position, so the touch has to pass through a frame
    // before it.
    Input().Push({RawTouchKind::Down, 0, ScreenOf({2, 1, 0})});
    Frames(1);
    cursor->CursorClickButton([&] { ++runs; });
    // The different step tells the outcomes apart: 1 means only the first action ran, 10 only the
    // second, 11 both.
    cursor->CursorClickButton([&] { runs += 10; });  // ignored: the pointer is already flying
    EXPECT_TRUE(pointer->activeSelf());
    // After 1 s the pointer has reached the touch but the action has not run; by 1.55 s it has run
    // and the pointer is hidden at its resting place again.
    RunFor(1.0);
    EXPECT_NEAR(pointer->transform().position().x, 2, 0.05f);
    EXPECT_EQ(runs, 0);
    RunFor(0.55);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(pointer->activeSelf());
    EXPECT_FALSE(cursor->GetIsCursorMoving());
    EXPECT_NEAR(pointer->transform().position().x, 0, 1e-4f);
}

}  // namespace

}  // namespace tap_coloring_test
