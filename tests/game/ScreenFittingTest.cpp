// Fitting scene objects and UI panels to the screen's shape and safe area, and the small helper
// components templates wire to events.
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/content/Catalog.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "fitting/AlphabetSpritesData.h"
#include "fitting/AnchorToSide.h"
#include "fitting/AutoScale.h"
#include "fitting/ChangableBG.h"
#include "fitting/ClickHandler.h"
#include "fitting/CoverCameraView.h"
#include "fitting/DirectionalSafeArea.h"
#include "fitting/DisableByScreenRatio.h"
#include "fitting/ExtendedSafeArea.h"
#include "fitting/FitCameraToPlayField.h"
#include "fitting/FitInParent.h"
#include "fitting/FlexibleGridLayout.h"
#include "fitting/FloatingEffect.h"
#include "fitting/PaintingLevel_Scriptable.h"
#include "fitting/PosShifterBasedOnScreen.h"
#include "fitting/RestrictMovement.h"
#include "fitting/SafeArea.h"
#include "fitting/SafeHeightArea.h"
#include "fitting/ScaleControllerResolutionBased.h"
#include "fitting/ScreenScaler.h"
#include "fitting/TriggerInfiniteScroll.h"
#include "fitting/WorldSpaceLayoutGroup.h"

namespace screen_fitting_test {

using namespace engine;
using namespace VantroBase::GameTemplates::UtilityScripts;

namespace {

// The name goes to SCOPED_TRACE so a failing pass of a loop says which window shape it was; the
// two numbers go to Screen::SetSize.
struct Aspect {
    const char* name;
    int w, h;
};
// 4:3, 16:9 and 21:9 windows.
const Aspect kAspects[] = {{"4:3", 1024, 768}, {"16:9", 1920, 1080}, {"21:9", 2520, 1080}};

class ScreenFittingTest : public TestWorld {
protected:
    // Each call makes another camera, so a test that loops over window sizes switches the old one
    // off at the end of a pass, and one active main camera is left for the next. It sits at x 0
    // and y 0, which lets the expectations below write the edges of the view as plus or minus its
    // half extents.
    Camera* MakeCamera() {
        SceneObject* o = Make("Main Camera");
        o->tag = "MainCamera";
        o->transform().SetPosition({0, 0, -10});
        return o->AddComponent<Camera>();
    }
    // An object whose components get their fields before they wake, as a template's do.
    template <class T, class F>
    T* Build(const std::string& name, F&& setUp, SceneObject* parent = nullptr) {
        // Waking is held back until EndConstruction, so setUp can set fields, add listeners and
        // add further components to the object first. Everything done on waking is finished when
        // this returns, which is why many tests check the result without running a frame. Filling
        // in the fields after a plain AddComponent would be too late for components that measure
        // or apply as they wake.
        E().BeginConstruction();
        SceneObject* o = Make(name, parent);
        T* c = o->AddComponent<T>();
        setUp(*o, *c);
        E().EndConstruction();
        return c;
    }
    // A screen-overlay canvas with a scaler, and a panel in it.
    RectTransform* MakePanel(ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight, float match = 1) {
        // Tests read the panel as the whole canvas: anchors from 0 to 1 with a zero sizeDelta
        // stretch it to its parent's rectangle. The default match of 1 makes the canvas scale
        // follow the screen's height alone.
        SceneObject* root = Make("Canvas");
        root->AddComponent<RectTransform>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->screenMatchMode = mode;
        scaler->matchWidthOrHeight = match;
        root->AddComponent<Canvas>();
        SceneObject* panel = Make("Panel", root);
        auto* rect = panel->AddComponent<RectTransform>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->sizeDelta = {0, 0};
        return rect;
    }
};

TEST_F(ScreenFittingTest, ScreenScalerFollowsTheAspectFromTheScaleAtCreation) {
    // The factors are the window's aspect over 16:9. 4:3 gives 1.3333 / 1.7778 = 0.75, and 21:9 at
    // 2520 x 1080 gives 2.3333 / 1.7778 = 1.3125.
    const float expected[] = {0.75f, 1.0f, 1.3125f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kAspects[i].name);
        Screen::SetSize(kAspects[i].w, kAspects[i].h);
        auto* s = Build<ScreenScaler>("Scaled", [](SceneObject& o, ScreenScaler&) { o.transform().SetLocalScale({2, 2, 1}); });
        EXPECT_NEAR(s->scaleFactor, expected[i], 1e-4f);
        EXPECT_NEAR(s->transform().localScale().x, 2 * expected[i], 1e-4f);
        // Enabling again scales from the creation scale, never from the scaled one.
        s->gameObject().SetActive(false);
        // Two more enables make three with the one at creation. If each built on the last, 21:9
        // would end at 2 * 1.3125 cubed, about 4.52, instead of 2.625.
        s->gameObject().SetActive(true);
        s->gameObject().SetActive(false);
        s->gameObject().SetActive(true);
        EXPECT_NEAR(s->transform().localScale().y, 2 * expected[i], 1e-4f);
        // The object was authored with a z scale of 1, yet z is expected at twice the factor like
        // x and y: the scaler writes one uniform scale rather than scaling each axis by itself.
        EXPECT_NEAR(s->transform().localScale().z, 2 * expected[i], 1e-4f);
    }
}

TEST_F(ScreenFittingTest, ScreenScalerGuardsOddSettings) {
    Screen::SetSize(2520, 1080);
    // Bounds authored the wrong way round still hold the factor between them.
    auto* reversed = Build<ScreenScaler>("Reversed", [](SceneObject&, ScreenScaler& s) {
        s.minScale = 1.2f;
        s.maxScale = 0.9f;
    });
    // The raw factor here is 1.3125, above both bounds, so the larger of the two has to win.
    // Applying them as written, first at least 1.2 and then at most 0.9, would give 0.9.
    EXPECT_NEAR(reversed->scaleFactor, 1.2f, 1e-5f);
    // A target without a height, or a screen without one, leaves the object's scale alone.
    auto* flat = Build<ScreenScaler>("Flat", [](SceneObject&, ScreenScaler& s) { s.targetSize = {16, 0}; });
    // The ratio of a 16 x 0 target would divide by zero. The factor then reads 1, which differs
    // from the 0 of a scaler that has not run yet, as checked further down.
    EXPECT_EQ(flat->scaleFactor, 1);
    EXPECT_EQ(flat->transform().localScale(), (Vec3{1, 1, 1}));
    // A window of no height has no usable aspect. The check asks just for a finite scale, because
    // an infinite or NaN scale would spread to everything placed under the object.
    Screen::SetSize(800, 0);
    auto* none = Build<ScreenScaler>("NoScreen", [](SceneObject&, ScreenScaler&) {});
    EXPECT_TRUE(std::isfinite(none->transform().localScale().x));
    // With isInOnEnable off it waits for its first frame and runs once.
    Screen::SetSize(1024, 768);
    auto* late = Build<ScreenScaler>("Late", [](SceneObject&, ScreenScaler& s) { s.isInOnEnable = false; });
    // Zero shows that nothing was computed on waking. After one frame the 4:3 factor of 0.75 must
    // be there.
    EXPECT_EQ(late->scaleFactor, 0);
    Frames(1);
    EXPECT_NEAR(late->transform().localScale().x, 0.75f, 1e-5f);
}

TEST_F(ScreenFittingTest, PosShifterShiftsOnceFromItsPlaceAtCreation) {
    // The shift is the object's x scale minus the screen factor (aspect over 16:9), held to at
    // least 0.5 and multiplied by 5. The three cases cover a difference below the bound, one above
    // it and a negative one.
    struct Case {
        int w, h;
        float scale, shift;  // the object's x scale, and the y shift expected
    } cases[] = {
        {1024, 768, 1.0f, 2.5f},    // 1 - 0.75 = 0.25, held to 0.5, times 5
        {1920, 1080, 2.0f, 5.0f},   // 2 - 1 = 1, times 5
        {2520, 1080, 1.0f, 2.5f},   // 1 - 1.3125 < 0, held to 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Screen::SetSize(c.w, c.h);
        auto* p = Build<PosShifterBasedOnScreen>("Shifted", [&](SceneObject& o, PosShifterBasedOnScreen&) {
            // The place and scale must be set before the component wakes, since the shift is taken
            // from both at that moment.
            o.transform().SetLocalPosition({3, 1, 0});
            o.transform().SetLocalScale({c.scale, c.scale, 1});
        });
        EXPECT_NEAR(p->transform().position().y, 1 + c.shift, 1e-4f);
        EXPECT_NEAR(p->transform().position().x, 3, 1e-5f);
        p->gameObject().SetActive(false);
        p->gameObject().SetActive(true);
        // In the 16:9 case y goes from 1 to 6 and has to stay there; a shift applied again at the
        // second enable would put it at 11.
        EXPECT_NEAR(p->transform().position().y, 1 + c.shift, 1e-4f);
        // The scale feeds the shift but is not written back.
        EXPECT_EQ(p->transform().localScale().x, c.scale);
    }
}

TEST_F(ScreenFittingTest, ResolutionBasedScaleGoesTheOtherWayWithinItsBounds) {
    // The scale is 16:9 over the window's aspect, so wider windows give smaller objects. 4:3 would
    // give 1.7778 / 1.3333 = 1.3333 and is held to 1.2, while 2:1 gives 1.7778 / 2 = 0.8889, which
    // is within the bounds.
    struct Case {
        int w, h;
        float scale;
    } cases[] = {{1024, 768, 1.2f}, {1920, 1080, 1.0f}, {2160, 1080, 0.888889f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Screen::SetSize(c.w, c.h);
        auto* s = Make("Scaled")->AddComponent<ScaleControllerResolutionBased>();
        // The scale is checked after a frame here, not straight after creation as with
        // ScreenScaler.
        Frames(1);
        EXPECT_NEAR(s->transform().localScale().x, c.scale, 1e-4f);
    }
    EXPECT_TRUE(Logged("ScaleControllerResolutionBased: screen ratio"));
}

TEST_F(ScreenFittingTest, SafeAreaAppliesOnTheFirstFrameAndAfterEachChangeOnly) {
    Screen::SetSize(2000, 1000);
    RectTransform* panel = MakePanel();
    std::vector<Rect> changes;
    auto* safe = Build<SafeArea>("Safe", [&](SceneObject&, SafeArea& s) {
        // The listener is added during set-up so that it also hears the application made while
        // waking; added after Build, it would miss the first entry.
        s.OnSafeAreaChanged.AddListener([&](Rect r) { changes.push_back(r); });
    }, &panel->gameObject());
    // A safe area equal to the whole screen still applies at once.
    ASSERT_EQ(changes.size(), 1u);
    // The set-up adds no RectTransform, so the one read here has to come with SafeArea itself.
    // ExtendedSafeArea behaves differently, as the test after this one shows.
    EXPECT_EQ(safe->GetComponent<RectTransform>()->anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(safe->GetComponent<RectTransform>()->anchorMax, (Vec2{1, 1}));
    // Frames without a change must not raise the event again, or listeners would redo their layout
    // on every frame.
    Frames(3);
    EXPECT_EQ(changes.size(), 1u);
    // A notch on the left and a bar at the bottom: x 100, y 50, 1800 x 900.
    Screen::safeArea = {100, 50, 1800, 900};
    // The first frame picks up the change, and the second shows that it is applied once.
    Frames(2);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], (Rect{100, 50, 1800, 900}));
    RectTransform* r = safe->GetComponent<RectTransform>();
    // Anchors are fractions of the screen: 100 / 2000 and 50 / 1000 for the lower corner, (100 +
    // 1800) / 2000 and (50 + 900) / 1000 for the upper one.
    EXPECT_NEAR(r->anchorMin.x, 0.05f, 1e-6f);
    EXPECT_NEAR(r->anchorMin.y, 0.05f, 1e-6f);
    EXPECT_NEAR(r->anchorMax.x, 0.95f, 1e-6f);
    EXPECT_NEAR(r->anchorMax.y, 0.95f, 1e-6f);
    // One line for the application at creation and one for the change, so quiet frames do not fill
    // the log either.
    EXPECT_EQ(CountLogged("SafeArea: Safe fitted to the safe area"), 2);
}

TEST_F(ScreenFittingTest, OneAxisSafeAreasKeepTheOtherAxisAndReportTheMarginEveryFrame) {
    Screen::SetSize(1000, 500);
    Screen::safeArea = {100, 50, 800, 400};
    RectTransform* panel = MakePanel();
    std::vector<float> margins;
    auto* height = Build<SafeHeightArea>("Height", [&](SceneObject& o, SafeHeightArea& s) {
        auto* r = o.AddComponent<RectTransform>();
        // The x anchors are deliberately not 0 and 1: if the component wrote both axes, these
        // values would be lost and the test would see it.
        r->anchorMin = {0.2f, 0};
        r->anchorMax = {0.4f, 1};
        s.OnBottomMarginChanged.AddListener([&](float m) { margins.push_back(m); });
    }, &panel->gameObject());
    RectTransform* h = height->GetComponent<RectTransform>();
    // Only y follows the safe area: 50 / 500 = 0.1 at the bottom and (50 + 400) / 500 = 0.9 at the
    // top.
    EXPECT_EQ(h->anchorMin, (Vec2{0.2f, 0.1f}));
    EXPECT_EQ(h->anchorMax, (Vec2{0.4f, 0.9f}));
    Frames(3);
    // The margin is the safe area's y in pixels, not canvas units. It is sent again even when it
    // has not changed, so a listener must cope with repeated equal values, unlike one on SafeArea.
    EXPECT_EQ(margins, (std::vector<float>{50, 50, 50, 50}));  // creation, then each frame

    auto* width = Build<Qor::GameUtils::ExtendedSafeArea>("Width", [](SceneObject& o, Qor::GameUtils::ExtendedSafeArea& s) {
        auto* r = o.AddComponent<RectTransform>();
        r->anchorMin = {0, 0.3f};
        r->anchorMax = {1, 0.6f};
        s.safeAreaType = Qor::GameUtils::SafeAreaType::Width;
    }, &panel->gameObject());
    // The mirror image of the height case: 100 / 1000 = 0.1 and (100 + 800) / 1000 = 0.9 on x,
    // with the authored y anchors kept.
    EXPECT_EQ(width->GetComponent<RectTransform>()->anchorMin, (Vec2{0.1f, 0.3f}));
    EXPECT_EQ(width->GetComponent<RectTransform>()->anchorMax, (Vec2{0.9f, 0.6f}));

    // Without a UI rectangle of its own it says so and stays out of the way.
    auto* bare = Build<Qor::GameUtils::ExtendedSafeArea>("Bare", [](SceneObject&, Qor::GameUtils::ExtendedSafeArea&) {});
    Frames(1);
    EXPECT_TRUE(Logged("ExtendedSafeArea: Bare has no UI rectangle"));
    // The component must not add a rectangle on its own to get round the lack of one.
    EXPECT_EQ(bare->GetComponent<RectTransform>(), nullptr);
}

TEST_F(ScreenFittingTest, DirectionalSafeAreaGrowsABarByItsOwnSideInCanvasUnits) {
    // 21:9 at 2520 x 1080 against a 1920 x 1080 reference: the canvas's own factor is 1 in Expand
    // mode, and 2^(0.5 log2(1.3125) + 0) in a half-way blend, not the linear blend's 1.15625.
    Screen::SetSize(2520, 1080);
    Screen::safeArea = {120, 60, 2520 - 120 - 80, 1080 - 60 - 40};  // insets: left 120, bottom 60, right 80, top 40
    struct Case {
        DirectionalSafeArea::Type type;
        Vec2 grown;  // in pixels
    } cases[] = {{DirectionalSafeArea::Type::Top, {0, 40}},
                 {DirectionalSafeArea::Type::Bottom, {0, 60}},
                 {DirectionalSafeArea::Type::Left, {120, 0}},
                 {DirectionalSafeArea::Type::Right, {80, 0}}};
    for (ScreenMatchMode mode : {ScreenMatchMode::Expand, ScreenMatchMode::MatchWidthOrHeight}) {
        // Both modes get a canvas of their own, and the match of 0.5 matters just in the blended
        // one. Expand takes the smaller of 2520 / 1920 and 1080 / 1080, which is 1.
        RectTransform* panel = MakePanel(mode, 0.5f);
        const float s = panel->canvas()->scaleFactor();
        if (mode == ScreenMatchMode::MatchWidthOrHeight) {
            EXPECT_NEAR(s, std::sqrt(1.3125f), 1e-4f);
        }
        for (const Case& c : cases) {
            auto* bar = Build<DirectionalSafeArea>("Bar", [&](SceneObject& o, DirectionalSafeArea& d) {
                // The size is set before waking because the component takes it as the base that
                // insets are added to.
                o.AddComponent<RectTransform>()->sizeDelta = {300, 100};
                d.type = c.type;
            }, &panel->gameObject());
            const Vec2 size = bar->GetComponent<RectTransform>()->sizeDelta;
            // Insets come in screen pixels while sizeDelta is in canvas units, hence the division.
            // In the blend s is about 1.1456, so the left bar grows by 120 / 1.1456, about 104.7;
            // the linear factor would give about 103.8, well outside the tolerance.
            EXPECT_NEAR(size.x, 300 + c.grown.x / s, 1e-3f);
            EXPECT_NEAR(size.y, 100 + c.grown.y / s, 1e-3f);
            // A later change starts again from the size at creation.
            Screen::safeArea = {0, 0, 2520, 1080};
            Frames(1);
            EXPECT_EQ(bar->GetComponent<RectTransform>()->sizeDelta, (Vec2{300, 100}));
            // The next bar is measured straight after it is built, so the insets must be back by
            // then.
            Screen::safeArea = {120, 60, 2520 - 120 - 80, 1080 - 60 - 40};
        }
    }
}

TEST_F(ScreenFittingTest, AnchorToSidePlacesOnTheVisibleAreaAtEachAspect) {
    for (const Aspect& a : kAspects) {
        SCOPED_TRACE(a.name);
        Screen::SetSize(a.w, a.h);
        Camera* camera = MakeCamera();
        // The orthographic size is half of the visible height, and the aspect turns it into half
        // of the width. Both are read after SetSize so that they belong to this window.
        const float hy = camera->orthographicSize, hx = hy * camera->aspect();
        auto* corner = Build<AnchorToSide>("Corner", [](SceneObject& o, AnchorToSide& s) {
            // The collider is added inside the set-up because the component anchors as it wakes
            // and needs the box by then.
            auto* box = o.AddComponent<BoxCollider2D>();
            box->size = {2, 1};
            s._anchorX = AnchorX::Left;
            s._anchorY = AnchorY::Top;
            s._offset = {0.5f, -0.25f};
            s._useBoxColliderForOffset = true;
            s._boxCollider = box;
        });
        // From the left edge the object moves in by half the box's width, 1, so that the box lies
        // wholly in view, then by the offset of 0.5. From the top it comes down by half the
        // height, 0.5, and by another 0.25.
        EXPECT_NEAR(corner->transform().position().x, -hx + 1 + 0.5f, 1e-4f);
        EXPECT_NEAR(corner->transform().position().y, hy - 0.5f - 0.25f, 1e-4f);
        // Centre and middle ignore the collider's extent.
        corner->Anchor(AnchorX::Center, AnchorY::Middle, {0.3f, 0.2f}, corner->_boxCollider.get());
        EXPECT_NEAR(corner->transform().position().x, 0.3f, 1e-5f);
        EXPECT_NEAR(corner->transform().position().y, 0.2f, 1e-5f);
        corner->Anchor(AnchorX::Right, AnchorY::Bottom, {0, 0});
        // No collider is passed in this call, so the object's own position lands on the corner,
        // although the component still holds one from its set-up.
        EXPECT_NEAR(corner->transform().position().x, hx, 1e-4f);
        EXPECT_NEAR(corner->transform().position().y, -hy, 1e-4f);
        camera->gameObject().SetActive(false);
    }
}

TEST_F(ScreenFittingTest, AutoScaleFitsTheVisibleAreaAndSkipsAnEmptySize) {
    for (const Aspect& a : kAspects) {
        SCOPED_TRACE(a.name);
        Screen::SetSize(a.w, a.h);
        Camera* camera = MakeCamera();
        // Full extents this time, not halves: the scale compares a whole size with the whole view.
        const float hv = 2 * camera->orthographicSize, wv = hv * camera->aspect();
        auto* byWidth = Build<AutoScale>("ByWidth", [](SceneObject&, AutoScale& s) {
            s._size = {40, 10};
            s._scalePercent = 0.5f;
            // The bounds are set wide so that the plain formula decides the result, not the clamp.
            s._minScale = 0.01f;
            s._maxScale = 5;
        });
        // Half of the visible width divided by the authored width of 40. The height of 10 plays no
        // part, because this one matches by width.
        EXPECT_NEAR(byWidth->GetScaleValue(), 0.5f * wv / 40, 1e-4f);
        // Measured from the collider: at scale 1 first, the fitted scale one frame later.
        auto* byHeight = Build<AutoScale>("ByHeight", [](SceneObject& o, AutoScale& s) {
            // The authored scale of 3 must not enter the measurement: at that scale the box is 6
            // units high instead of 2, and the fitted scale would come out three times too small.
            o.transform().SetLocalScale({3, 3, 1});
            auto* box = o.AddComponent<BoxCollider2D>();
            box->size = {4, 2};
            s._boxCollider = box;
            s._getSizeFromBoxCollider = true;
            // At 1 the visible height is matched against the box's height of 2; its width of 4 is
            // left out.
            s._matchWidthOrHeight = 1;
            s._scalePercent = 0.1f;
        });
        EXPECT_EQ(byHeight->transform().localScale().x, 1);
        Frames(1);
        EXPECT_NEAR(byHeight->GetScaleValue(), 0.1f * hv / 2, 1e-4f);
        EXPECT_NEAR(byHeight->transform().localScale().x, 0.1f * hv / 2, 1e-4f);
        camera->gameObject().SetActive(false);
    }
    // The loop switched its last camera off, so this part needs one of its own.
    MakeCamera();
    // No size is given and no collider is named, so there is nothing to divide the view by. The
    // authored 0.7 has to survive both waking and a frame.
    auto* empty = Build<AutoScale>("Empty", [](SceneObject& o, AutoScale&) { o.transform().SetLocalScale({0.7f, 0.7f, 1}); });
    Frames(1);
    EXPECT_EQ(empty->transform().localScale().x, 0.7f);
}

TEST_F(ScreenFittingTest, TheCameraKeepsTheWholeFieldAndBackgroundsCoverItsView) {
    // A 21:9 picture (27.3 x 11.52 units) at a wide, a 4:3 and an upright screen.
    auto picture = Sprite::Whole("sky", Texture::Create(2560, 1080), {0.5f, 0.5f}, 1080 / 11.52f);
    // The expected half heights fit a field of 18.432 x 11.52 units: the larger of 5.76 and 9.216
    // / aspect. At 3000 x 700 the height decides, 5.76; at 4:3 it is 9.216 / 1.3333 = 6.912;
    // upright it is 9.216 / 0.5625 = 16.384.
    struct Case {
        int w, h;
        float halfHeight, cover;
    } cases[] = {{3000, 700, 5.76f, 49.371f / 27.307f}, {1024, 768, 6.912f, 1}, {720, 1280, 16.384f, 32.768f / 11.52f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Screen::SetSize(c.w, c.h);
        Camera* camera = MakeCamera();
        // The camera is fitted before the sky exists, because the background is checked right
        // after it is added and measures the view as it is then.
        camera->gameObject().AddComponent<FitCameraToPlayField>();
        EXPECT_NEAR(camera->orthographicSize, c.halfHeight, 1e-3f);
        SceneObject* sky = Make("Sky");
        sky->transform().SetLocalScale({1.5f, 1.5f, 1});
        sky->AddComponent<SpriteRenderer>()->sprite = picture;
        sky->AddComponent<CoverCameraView>();
        // Never below its own scale; grown just enough where the view is wider or taller.
        EXPECT_NEAR(sky->transform().localScale().x, 1.5f * std::max(1.0f, c.cover / 1.5f), 2e-3f);
        const Rect view = camera->ViewRect();
        const Vec2 size = picture->SizeInUnits();
        EXPECT_GE(size.x * sky->transform().localScale().x, view.w - 1e-3f);
        EXPECT_GE(size.y * sky->transform().localScale().y, view.h - 1e-3f);
        camera->gameObject().SetActive(false);
        // The sky goes off with its camera, so that it does not take part in the following passes.
        sky->SetActive(false);
    }
    // A resized window is followed on the next frames.
    Screen::SetSize(1280, 720);
    Camera* camera = MakeCamera();
    camera->gameObject().AddComponent<FitCameraToPlayField>();
    SceneObject* sky = Make("Sky");
    sky->AddComponent<SpriteRenderer>()->sprite = picture;
    sky->AddComponent<CoverCameraView>();
    // At 16:9 the view is 20.48 x 11.52 units, and the picture is exactly as high and wider, so no
    // growth is needed.
    EXPECT_NEAR(sky->transform().localScale().x, 1, 1e-5f);
    Screen::SetSize(720, 1280);
    // One frame has to be enough for both, so the camera must be refitted before the background
    // measures it. With the old half height of 5.76 the upright view would still be 11.52 high,
    // and the sky would stay at 1.
    Frames(1);
    EXPECT_NEAR(camera->orthographicSize, 16.384f, 1e-3f);
    EXPECT_NEAR(sky->transform().localScale().x, 32.768f / 11.52f, 2e-3f);
}

TEST_F(ScreenFittingTest, ADialogShrinksToFitANarrowCanvasAndNeverGrows) {
    // The margin is taken off both sides, so 1080 - 2 * 40 = 1000 units are left for a width of
    // 1500. The height has room to spare, and the tighter axis decides.
    EXPECT_NEAR(FitInParent::FitFactor({1500, 900}, {1080, 1920}, 40), 1000.0f / 1500, 1e-5f);
    EXPECT_EQ(FitInParent::FitFactor({1100, 960}, {1920, 1080}, 40), 1);
    // Here the height is the tighter one: 900 - 80 = 820 against 960.
    EXPECT_NEAR(FitInParent::FitFactor({1100, 960}, {4600, 900}, 40), 820.0f / 960, 1e-5f);
    // A box without a width would divide by zero, so it keeps its full scale.
    EXPECT_EQ(FitInParent::FitFactor({0, 960}, {1920, 1080}, 40), 1);
    // A margin larger than the parent leaves 50 - 80 = -30 units. The factor stops at 0, since a
    // negative one would mirror the box.
    EXPECT_EQ(FitInParent::FitFactor({1100, 960}, {50, 50}, 40), 0);

    // An upright window: the canvas turns to 1080 x 1920 units and the box follows it.
    Screen::SetSize(720, 1280);
    SceneObject* root = Make("Canvas");
    root->AddComponent<RectTransform>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->screenMatchMode = ScreenMatchMode::Expand;
    // MakePanel does not set this, which is why the canvas is built by hand here. The turned
    // reference of 1080 x 1920 is what makes the canvas narrower than the box.
    scaler->turnReferenceWithScreen = true;
    root->AddComponent<Canvas>();
    auto* box = Build<FitInParent>("Box", [](SceneObject& o, FitInParent&) {
        o.AddComponent<RectTransform>()->sizeDelta = {1500, 900};
    }, root);
    Frames(1);
    EXPECT_NEAR(box->transform().localScale().x, 1000.0f / 1500, 1e-4f);
    Screen::SetSize(1920, 1080);
    Frames(1);
    // The landscape canvas leaves 1840 x 1000 for a box of 1500 x 900, so the scale returns to
    // exactly 1. This works only if the fit starts from the box's unscaled size.
    EXPECT_EQ(box->transform().localScale().x, 1);
}

TEST_F(ScreenFittingTest, WorldSpaceRowsCentreTheirItemsWhenTheCountChanges) {
    SceneObject* row = Make("Row");
    auto* group = row->AddComponent<WorldSpaceHorizontalLayoutGroup>();
    group->_itemSize = 2;
    std::vector<SceneObject*> items;
    for (int i = 0; i < 3; ++i) items.push_back(Make("Item", row));
    Frames(1);
    // Item i of n stands at (i - (n - 1) / 2) * size, so three items of size 2 stand at -2, 0 and
    // 2. The group is laid out on the frame, not as the children are added.
    EXPECT_EQ(items[0]->transform().localPosition().x, -2);
    EXPECT_EQ(items[1]->transform().localPosition().x, 0);
    EXPECT_EQ(items[2]->transform().localPosition().x, 2);
    // Moving one without changing the count leaves it.
    items[1]->transform().SetLocalPosition({5, 5, 0});
    Frames(1);
    EXPECT_EQ(items[1]->transform().localPosition().x, 5);
    items.push_back(Make("Item", row));
    Frames(1);
    // With four items the row starts at -1.5 * 2 = -3. The new count lays out the whole row,
    // including the item that was moved by hand.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i]->transform().localPosition().x, -3.0f + 2.0f * i);
    EXPECT_EQ(items[1]->transform().localPosition().y, 0);

    SceneObject* column = Make("Column");
    column->AddComponent<WorldSpaceVerticalLayoutGroup>()->_itemSize = 1;
    SceneObject* a = Make("A", column);
    SceneObject* b = Make("B", column);
    Frames(1);
    // A column grows upwards: the first child is the lowest one.
    EXPECT_EQ(a->transform().localPosition(), (Vec3{0, -0.5f, 0}));
    EXPECT_EQ(b->transform().localPosition(), (Vec3{0, 0.5f, 0}));
}

TEST_F(ScreenFittingTest, FlexibleGridCountsCellsAndSharesTheRectangle) {
    Screen::SetSize(1920, 1080);
    RectTransform* panel = MakePanel();
    // Uniform takes the square root of the count rounded up, so 5 children give 3 x 3. A fixed
    // count divides the children and rounds up, 10 / 4 giving 3. Width puts 2 children in one row
    // of two.
    struct Case {
        FitType fit;
        int children, rows, columns;  // rows or columns authored where the fit keeps them
        int wantRows, wantColumns;
    } cases[] = {
        {FitType::Uniform, 5, 0, 0, 3, 3},
        {FitType::FixedColumns, 10, 0, 4, 3, 4},
        {FitType::FixedRows, 10, 4, 0, 4, 3},
        {FitType::Width, 2, 0, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fit));
        SceneObject* o = Make("Grid", &panel->gameObject());
        auto* r = o->AddComponent<RectTransform>();
        r->sizeDelta = {900, 600};
        auto* grid = o->AddComponent<FlexibleGridLayout>();
        grid->fitType = c.fit;
        grid->rows = c.rows;
        grid->columns = c.columns;
        grid->fitX = grid->fitY = true;
        grid->spacing = {10, 10};
        grid->padding = {20, 20, 10, 10};
        std::vector<RectTransform*> cells;
        for (int i = 0; i < c.children; ++i) cells.push_back(Make("Cell", o)->AddComponent<RectTransform>());
        Frames(1);
        EXPECT_EQ(grid->rows, c.wantRows);
        EXPECT_EQ(grid->columns, c.wantColumns);
        const float cols = static_cast<float>(c.wantColumns), rows = static_cast<float>(c.wantRows);
        // Padding is whole numbers divided as whole numbers, so 20 / 3 counts as 6, while the
        // spacing share keeps its fraction. For three columns that is 300 - 6.667 - 12 = 281.333,
        // and leaving out the truncation would miss the tolerance.
        const float cw = 900 / cols - 20 / cols - static_cast<float>(20 / c.wantColumns) * 2;
        const float ch = 600 / rows - 20 / rows - static_cast<float>(10 / c.wantRows) * 2;
        EXPECT_NEAR(grid->cellSize.x, cw, 1e-3f);
        EXPECT_NEAR(grid->cellSize.y, ch, 1e-3f);
        // The last child sits in its row and column, from the top-left inside the padding.
        const int last = c.children - 1;
        const Rect lr = cells[static_cast<size_t>(last)]->laidOutRect();
        EXPECT_NEAR(lr.w, cw, 1e-3f);
        const Vec2 at = cells[static_cast<size_t>(last)]->anchoredPosition;
        // Cells fill row by row, and the anchored position is the cell's centre, hence the added
        // half. In the first case child 4 is in column 1 and row 1, so x is 20 + 291.333 + 140.667
        // = 452.
        EXPECT_NEAR(at.x, 20 + (cw + 10) * static_cast<float>(last % c.wantColumns) + cw / 2, 1e-3f);
        // Positions are measured down from the top, so y is negative. The same child is at -(10 +
        // 197.333 + 93.667) = -301.
        EXPECT_NEAR(at.y, -(10 + (ch + 10) * static_cast<float>(last / c.wantColumns) + ch / 2), 1e-3f);
        o->SetActive(false);
    }
    // No children, or a fixed count of zero, share nothing out and divide by nothing.
    SceneObject* o = Make("Empty", &panel->gameObject());
    o->AddComponent<RectTransform>();
    auto* empty = o->AddComponent<FlexibleGridLayout>();
    empty->fitType = FitType::FixedColumns;
    empty->columns = 0;
    empty->cellSize = {50, 50};
    Make("Cell", o)->AddComponent<RectTransform>();
    Frames(1);
    // The one cell needs a place, but with zero columns there is no width to share out, so the
    // authored cell size must remain.
    EXPECT_EQ(empty->cellSize, (Vec2{50, 50}));
}

TEST_F(ScreenFittingTest, NarrowScreensHideWhatOnlyFitsWideOnes) {
    // An aspect of 1.5 already counts as too narrow, while 1.778 is wide enough. The limit used by
    // default lies somewhere between, and these cases do not pin it more closely.
    struct Case {
        int w, h;
        bool shown;
    } cases[] = {{1500, 1000, false}, {1024, 768, false}, {1920, 1080, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Screen::SetSize(c.w, c.h);
        Camera* camera = MakeCamera();
        auto* d = Build<VantroBase::Core::Scripts::DisableByScreenAspectRatio>(
            "Wide", [](SceneObject&, VantroBase::Core::Scripts::DisableByScreenAspectRatio&) {});
        // The object must be switched off as it wakes, before a frame could show it.
        EXPECT_EQ(d->gameObject().activeSelf(), c.shown);
        camera->gameObject().SetActive(false);
    }
}

TEST_F(ScreenFittingTest, RestrictMovementHoldsTheObjectInsideOrderedBounds) {
    SceneObject* parent = Make("Parent");
    parent->transform().SetPosition({10, 0, 0});
    SceneObject* o = Make("Held", parent);
    auto* r = o->AddComponent<RestrictMovement>();
    r->MinimumX = 2;
    r->MaximumX = -2;  // authored the wrong way round
    r->MinimumY = -1;
    r->MaximumY = 1;
    o->transform().SetPosition({5, 5, 3});
    Frames(1);
    // The bounds are put in order to -2 to 2 before clamping, so 5 becomes 2. The position is the
    // world one, so the parent's x of 10 plays no part, and z is left alone.
    EXPECT_EQ(o->transform().position(), (Vec3{2, 1, 3}));
    r->UseLocalPosition = true;
    Frames(1);
    // World x 2 under a parent at 10 is local -8, which is held to -2.
    EXPECT_EQ(o->transform().localPosition(), (Vec3{-2, 1, 3}));
}

TEST_F(ScreenFittingTest, FloatingEffectsBobAroundTheirStart) {
    RectTransform* panel = MakePanel();
    SceneObject* ui = Make("Bobbing", &panel->gameObject());
    ui->AddComponent<RectTransform>()->anchoredPosition = {40, 100};
    ui->AddComponent<Qor::GameUtils::FloatingEffectUI>();
    SceneObject* world = Make("Cloud");
    world->transform().SetPosition({1, 2, 3});
    auto* f2 = world->AddComponent<Qor::GameUtils::FloatingEffect2D>();
    f2->amplitude = 0.5f;
    // Starting far outside the range lets the first sample replace both values.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 600; ++i) {
        Frames(1);
        const Vec2 p = ui->GetComponent<RectTransform>()->anchoredPosition;
        EXPECT_EQ(p.x, 40);
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
        const Vec3 w = world->transform().position();
        // The height comes from the clock and the starting place, not from the last frame's
        // height, so errors cannot add up. ASSERT stops at the first bad frame instead of
        // reporting hundreds.
        ASSERT_NEAR(w.y, 2 + 0.5f * std::sin(0.5f + Time::time()), 1e-4f);
        ASSERT_EQ(w.x, 1);
        ASSERT_EQ(w.z, 3);
    }
    // The interface object swings 30 units either side of 100. Frames sample the curve and may
    // step over the exact peak, so the limits get a tolerance of 0.1.
    EXPECT_NEAR(lo, 70, 0.1f);
    EXPECT_NEAR(hi, 130, 0.1f);
}

TEST_F(ScreenFittingTest, RandomBackgroundsLetterPicturesAndClickReports) {
    auto texture = Texture::Create(4, 4);
    auto a = Sprite::Whole("a", texture), b = Sprite::Whole("b", texture);
    SceneObject* bg = Make("Background");
    auto* renderer = bg->AddComponent<SpriteRenderer>();
    auto* change = Build<ChangableBG>("Changer", [&](SceneObject&, ChangableBG& c) {
        c.allSpritesArray = {a};
        c.targetSpriteRenderer = renderer;
    });
    EXPECT_EQ(renderer->sprite, a);
    // Several: a new pick at every enable, each of them in time.
    change->allSpritesArray = {a, b};
    bool sawA = false, sawB = false;
    // With an even pick, the chance that 40 enables show the same picture every time is 2 / 2^40,
    // about 2 in a million million, so a false failure is not a concern.
    for (int i = 0; i < 40; ++i) {
        change->SetEnabled(false);
        change->SetEnabled(true);
        sawA |= renderer->sprite == a;
        sawB |= renderer->sprite == b;
    }
    EXPECT_TRUE(sawA && sawB);
    // None to choose from: the picture stays.
    change->allSpritesArray.clear();
    // Called directly, since an empty list must not be indexed whichever way the change is asked
    // for.
    change->ChangeBGMethod();
    EXPECT_TRUE(renderer->sprite == a || renderer->sprite == b);

    auto* letters = Make("Letters")->AddComponent<AlphabetSpritesData>();
    // The second entry for A shows what a duplicate does: the first match wins, and a letter
    // without an entry gives null.
    letters->alphaData = {{'A', a}, {'B', b}, {'A', b}};
    EXPECT_EQ(letters->GetSpriteForChar(u'A'), a);
    EXPECT_EQ(letters->GetSpriteForChar(u'B'), b);
    EXPECT_EQ(letters->GetSpriteForChar(u'Z'), nullptr);

    // A disabled collider takes no clicks, so nothing is reported.
    SceneObject* target = Make("Target");
    target->AddComponent<BoxCollider2D>();
    auto* click = target->AddComponent<ClickHandler>();
    std::vector<SceneObject*> clicked;
    click->OnClick.AddListener([&](SceneObject* o) { clicked.push_back(o); });
    PointerEventData e;
    // The handler is called directly, without a pointer hitting the collider first, so the handler
    // itself has to notice when clicks are off.
    click->OnPointerClick(e);
    click->DisableClick();
    click->OnPointerClick(e);
    click->EnableClick();
    click->OnPointerClick(e);
    // Three clicks and two reports, each carrying the clicked object; the one made while disabled
    // is dropped, not kept for later.
    EXPECT_EQ(clicked, (std::vector<SceneObject*>{target, target}));
}

// A list with the one operation TriggerInfiniteScroll asks for. It is offered under the name Init
// through Fields, so the trigger can hold any component and needs no common base class; the
// counter shows how often it was called.
struct EndlessList : Component {
    TOBBI_COMPONENT(EndlessList)
    int laidOut = 0;
    void Fields(FieldVisitor& v) override { v.Method("Init", [this] { ++laidOut; }); }
};

TEST_F(ScreenFittingTest, AnEndlessListIsLaidOutAtEveryEnableAndALevelListGathersItsPictures) {
    SceneObject* list = Make("List");
    auto* endless = list->AddComponent<EndlessList>();
    auto* trigger = Build<TriggerInfiniteScroll>("Trigger", [&](SceneObject&, TriggerInfiniteScroll& t) { t.infiniteScroll = endless; });
    EXPECT_EQ(endless->laidOut, 1);
    // Switching off must not lay the list out; the count of 2 below comes from the enable alone.
    trigger->SetEnabled(false);
    trigger->SetEnabled(true);
    EXPECT_EQ(endless->laidOut, 2);
    // A list without the operation is reported, and nothing else happens.
    trigger->infiniteScroll = list->AddComponent<SpriteRenderer>();
    trigger->SetEnabled(false);
    trigger->SetEnabled(true);
    EXPECT_TRUE(Logged("TriggerInfiniteScroll: Trigger: the list SpriteRenderer has no Init"));

    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the catalog reads the file. The entries include a sprite inside Birds and a folder whose
    // name merely begins with Birds; neither may be gathered.
    std::ofstream(dataDir / "catalog.json") << R"({"assets": [
        {"path": "Assets/Levels/Birds/Robin.template.json", "file": "a", "label": "GamePrefabs", "kind": "template"},
        {"path": "Assets/Levels/Birds/robin.png", "file": "b", "label": "Sprites", "kind": "sprite"},
        {"path": "Assets/Levels/Cats/Tom.template.json", "file": "c", "label": "GamePrefabs", "kind": "template"},
        {"path": "Assets/Levels/Birds/Owl.template.json", "file": "d", "label": "GamePrefabs", "kind": "template"},
        {"path": "Assets/Levels/Birdsong/Lark.template.json", "file": "e", "label": "GamePrefabs", "kind": "template"}]})";
    Catalog& catalog = E().Module<Catalog>();
    ASSERT_TRUE(catalog.Open({dataDir}));
    PaintingLevel_Scriptable menu;
    menu.PaintingLevelUI.resize(3);
    menu.PaintingLevelUI[0].Path = "Assets/Levels/Birds";
    // The trailing slash is deliberate: a folder must match with or without it.
    menu.PaintingLevelUI[1].Path = "Assets/Levels/Cats/";
    EXPECT_EQ(menu.LoadResources(catalog), 3u);
    // Names come without folder and extension, in the catalog's order rather than the alphabet's.
    // Lark is absent, so the folder is compared up to its slash and not as a bare prefix.
    EXPECT_EQ(menu.PaintingLevelUI[0].levels, (std::vector<std::string>{"Robin", "Owl"}));
    EXPECT_EQ(menu.PaintingLevelUI[1].levels, (std::vector<std::string>{"Tom"}));
    // No path was set for this entry, and it must gather nothing rather than every template.
    EXPECT_TRUE(menu.PaintingLevelUI[2].levels.empty());
    menu.LoadResources(catalog);  // again: the names come twice
    // Loading appends to the lists and does not clear them, so a caller who wants each name once
    // must load once.
    EXPECT_EQ(menu.PaintingLevelUI[0].levels.size(), 4u);
}

}  // namespace

}  // namespace screen_fitting_test
