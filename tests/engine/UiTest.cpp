// The UI: canvases and rectangles, images and texts, buttons, toggles, scroll views, layout, canvas
// groups and how touches find their target. Touches are scripted through the input system, as a
// finger would give them; pixel checks pin SDL's software renderer, whose output is exact.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvents.h"
#include "engine/backend/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/anim/Tween.h"
#include "engine/ui/Ui.h"

namespace ui_test {

using namespace engine;

namespace {

// Declares the methods the controls below call and remembers the calls (with a bool argument when
// there is one).
struct Recorder : Component {
    TOBBI_COMPONENT(Recorder)
    std::vector<std::string> calls;
    // Registers the methods by name, which is how a PersistentCall finds them. SetSound writes the
    // argument into its record, so a call that arrives without its bool reads "SetSound" and fails
    // a comparison with "SetSound:true".
    void Fields(FieldVisitor& v) override {
        v.Method("StartGame", [this] { calls.push_back("StartGame"); });
        v.Method("SetSound", [this](const MethodArg& arg) {
            calls.push_back(std::string("SetSound") + (arg.kind == MethodArg::Kind::Bool ? (arg.b ? ":true" : ":false") : ""));
        });
    }
};

// Stands for a clickable object of the world. Its count shows whether a touch got past the UI.
struct ClickCounter : Component, PointerClickListener {
    TOBBI_COMPONENT(ClickCounter)
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// The world's colliders as the event system would see them: everything under the screen, behind the UI.
struct WorldCaster : PointerRaycaster {
    Ref<SceneObject> object;
    // Reports the object for whatever point is asked, so the world would receive any touch that
    // the UI doesn't take. With no object set, or once the reference is empty, it adds nothing.
    void Raycast(Vec2 screen, std::vector<RaycastResult>& out) override {
        if (!object) return;
        RaycastResult r;
        r.gameObject = object;
        r.screenPosition = screen;
        r.casterPriority = 0;
        out.push_back(r);
    }
};

// Shared ground for the UI tests: helpers that build canvases and controls, script a finger and
// fetch what is drawn. Touch positions have y up, while ScreenRect and the draw list have y down,
// so a point 460 up on a 720 high screen is 260 down in a drawn box.
class UiTest : public TestWorld {
protected:
    // An overlay canvas, scaled to the usual 1920x1080 layout when `scaled`.
    SceneObject* MakeCanvas(bool scaled = false) {
        SceneObject* o = Make("Canvas");
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>();
        // Without the scaler one canvas unit is one pixel, which lets most tests write their touch
        // points and sizes as the same plain numbers.
        if (scaled) o->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
        return o;
    }
    // A rectangle under `parent`, centred on its anchor unless told otherwise.
    RectTransform* MakeRect(const std::string& name, SceneObject* parent, Vec2 size, Vec2 position = {}) {
        SceneObject* o = Make(name, parent);
        auto* r = o->AddComponent<RectTransform>();
        r->sizeDelta = size;
        r->anchoredPosition = position;
        return r;
    }
    Button* MakeButton(const std::string& name, SceneObject* parent, Vec2 size, Vec2 position = {}) {
        RectTransform* r = MakeRect(name, parent, size, position);
        // The image is what gets drawn and what touches can hit; the button beside it on the same
        // object reacts to them.
        r->gameObject().AddComponent<Image>()->color = Color(0, 0.5f, 1);
        return r->gameObject().AddComponent<Button>();
    }
    // Hands the event to the input system as finger 0. The helpers below run a frame after it, in
    // which the UI gets to react.
    void Touch(RawTouchKind kind, Vec2 at) { Input().Push({kind, 0, at}); }
    // Down and up go into separate frames, so the press is seen as held before it is released.
    void Tap(Vec2 at) {
        Touch(RawTouchKind::Down, at);
        Frames(1);
        Touch(RawTouchKind::Up, at);
        Frames(1);
    }
    // A finger put down at `from`, moved to `to` in `steps` frames and (unless `hold`) lifted.
    void Drag(Vec2 from, Vec2 to, int steps = 4, bool hold = false) {
        Touch(RawTouchKind::Down, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            // The fraction ends at exactly 1, so the last move lands on `to`. From y 300 to 500 in
            // 4 steps the finger passes 350, 400, 450 and 500.
            Touch(RawTouchKind::Move, Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
        if (hold) return;
        // Lifts at the place of the last move, so the release adds no travel of its own.
        Touch(RawTouchKind::Up, to);
        Frames(1);
    }
    // Returns the fixture's own list, which the next call builds again. Finish with vertices or
    // items taken from it before calling this a second time.
    DrawList& Drawn() {
        E().Module<SceneRenderer>().BuildDrawList(list_);
        return list_;
    }

private:
    DrawList list_;
};

::testing::AssertionResult RectNear(std::optional<Rect> got, Rect want, float tolerance = 0.01f) {
    // An object without a screen rectangle becomes a readable test failure here, before the
    // optional is dereferenced below.
    if (!got) return ::testing::AssertionFailure() << "no screen rectangle";
    const bool near = std::fabs(got->x - want.x) <= tolerance && std::fabs(got->y - want.y) <= tolerance &&
                      std::fabs(got->w - want.w) <= tolerance && std::fabs(got->h - want.h) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got {" << got->x << ", " << got->y << ", " << got->w << ", " << got->h
                                         << "}, want {" << want.x << ", " << want.y << ", " << want.w << ", " << want.h
                                         << "}";
}

}  // namespace

// ---- placement -------------------------------------------------------------------------------------------

TEST_F(UiTest, AnchorsAndPivotPlaceRectanglesAndTheScalerKeepsLayoutUnits) {
    SceneObject* canvas = MakeCanvas(true);
    // Top-right corner, pivot on its own top-right: 100 units in from the right, 50 down.
    RectTransform* corner = MakeRect("corner", canvas, {200, 100}, {-100, -50});
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
    // Stretched over the bottom strip with 10 units of margin and 120 units high.
    RectTransform* strip = MakeRect("strip", canvas, {0, 0});
    strip->anchorMin = {0, 0};
    strip->anchorMax = {1, 0};
    strip->pivot = {0.5f, 0};
    // Offsets are measured from the anchors. Both anchors lie on the bottom edge, so the height is
    // 130 - 10 = 120, while the width follows the parent less 10 on either side.
    strip->SetOffsetMin({10, 10});
    strip->SetOffsetMax({-10, 130});
    // A panel waiting off screen at its entry position.
    RectTransform* panel = MakeRect("panel", canvas, {600, 400}, {1500, 0});

    struct Case {
        int width, height;
        float scale;  // what the scaler must give at match 0.5: the ratios' geometric mean
    };
    // The two 16:9 sizes have equal ratios and would pass with any way of mixing them. This one
    // has 0.533 and 0.711, whose geometric mean is about 0.616 where a plain average would give
    // 0.622, well outside the tolerance.
    const float squarer = std::sqrt((1024.0f / 1920.0f) * (768.0f / 1080.0f));
    for (const Case c : {Case{1280, 720, 2.0f / 3.0f}, Case{1920, 1080, 1.0f}, Case{1024, 768, squarer}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        Frames(1);
        const float s = c.scale, w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), s, 1e-4f);
        // At 1280x720 the scale is 2/3: the right edge sits 100 units, or 66.7 pixels, in from the
        // right and the left edge 300 units, or 200 pixels, in, so x is 1080. The top is 50 units,
        // or 33.3 pixels, down.
        EXPECT_TRUE(RectNear(corner->ScreenRect(), {w - 300 * s, 50 * s, 200 * s, 100 * s}, 0.05f));
        EXPECT_TRUE(RectNear(strip->ScreenRect(), {10 * s, h - 130 * s, w - 20 * s, 120 * s}, 0.05f));
        EXPECT_NEAR(strip->rect().w, w / s - 20, 0.01f);
        // The Transform follows in canvas units: the panel stays 1500 units right of the centre.
        EXPECT_EQ(panel->transform().localPosition(), Vec3(1500, 0, 0));
        // The world position of an overlay canvas is in pixels, so the scale does apply here: 640
        // + 1500 * 2/3 = 1640 on the 1280 wide screen.
        EXPECT_NEAR(panel->transform().position().x, w / 2 + 1500 * s, 0.05f);
    }
}

// Position can be written on either side. A change of the Transform reaches anchoredPosition when
// the next frame runs, while SetAnchoredPosition updates the Transform before it returns, which is
// why no frame runs before the last check.
TEST_F(UiTest, MovingTheTransformMovesTheRectangle) {
    SceneObject* canvas = MakeCanvas();
    RectTransform* r = MakeRect("r", canvas, {100, 100}, {10, 20});
    Frames(1);
    EXPECT_EQ(r->transform().localPosition(), Vec3(10, 20, 0));
    r->transform().SetLocalPosition({-40, 5, 0});  // as a move tween or a shake would
    Frames(1);
    EXPECT_EQ(r->anchoredPosition, Vec2(-40, 5));
    r->SetAnchoredPosition({7, 8});  // and the other way round, at once
    EXPECT_EQ(r->transform().localPosition(), Vec3(7, 8, 0));
}

// ---- buttons and toggles ---------------------------------------------------------------------------------

TEST_F(UiTest, ATapClicksAButtonOnceThroughAuthoredAndCodeListeners) {
    SceneObject* canvas = MakeCanvas();
    Button* button = MakeButton("play", canvas, {200, 100});
    SceneObject* menu = Make("menu");
    auto* recorder = menu->AddComponent<Recorder>();
    // The authored kind of listener: it names an object and a method, and the name has to match
    // one that the Recorder on that object declares in Fields. The listener added below is a plain
    // function, and one tap must reach both.
    PersistentCall call;
    call.target = menu;
    call.method = "StartGame";
    button->onClick.calls.push_back(call);
    int codeClicks = 0;
    button->onClick.AddListener([&] { ++codeClicks; });

    Tap({640, 360});
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"StartGame"});
    EXPECT_EQ(codeClicks, 1);

    Tap({640, 460});  // above the button
    EXPECT_EQ(codeClicks, 1);

    // Switching the button off has to silence both kinds of listener, so both counts are checked
    // again after a tap that would otherwise hit.
    button->interactable = false;
    Tap({640, 360});
    EXPECT_EQ(codeClicks, 1);
    EXPECT_EQ(recorder->calls.size(), 1u);
}

TEST_F(UiTest, TheTransformsScaleAndRotationApplyToTouches) {
    SceneObject* canvas = MakeCanvas();
    Button* button = MakeButton("wide", canvas, {200, 100});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    struct Case {
        const char* what;
        Vec3 scale, euler;
        Vec2 at;
        bool hits;
    };
    // As laid out the button covers x 540..740 and y 310..410. Scaled by 1.5 it reaches x 790, so
    // 780 hits. Turned by 90 degrees it covers x 590..690 and y 260..460, so 450 up hits and 720
    // across misses.
    const Case cases[] = {
        {"inside as laid out", {1, 1, 1}, {}, {730, 360}, true},
        {"past the right end", {1, 1, 1}, {}, {750, 360}, false},
        {"scaled up reaches further", {1.5f, 1.5f, 1}, {}, {780, 360}, true},
        {"turned upright: above the centre", {1, 1, 1}, {0, 0, 90}, {640, 450}, true},
        {"turned upright: no longer to the side", {1, 1, 1}, {0, 0, 90}, {720, 360}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Scale and angles are both written for each row, so no row inherits the pose of the one
        // before.
        button->transform().SetLocalScale(c.scale);
        button->transform().SetLocalEulerAngles(c.euler);
        clicks = 0;
        Tap(c.at);
        EXPECT_EQ(clicks, c.hits ? 1 : 0);
    }
}

TEST_F(UiTest, APressedButtonIsDrawnSmallerWhileHeldAndItsTransformStaysAlone) {
    SceneObject* canvas = MakeCanvas();
    Button* button = MakeButton("play", canvas, {200, 100});
    // Measures the first quad along its top edge, from vertex 0 to vertex 1. With fewer than four
    // vertices it gives 0, which fails the width checks instead of reading past the end.
    const auto drawnWidth = [&] {
        const auto v = Drawn().Vertices();
        return v.size() >= 4 ? v[1].position.x - v[0].position.x : 0.0f;
    };
    Frames(1);
    EXPECT_NEAR(drawnWidth(), 200, 0.01f);

    Touch(RawTouchKind::Down, {640, 360});
    // The shrinking is animated, so several frames pass before the width is compared with 200 *
    // 0.92 = 184. The release below gets the same time to grow back.
    Frames(15);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_NEAR(drawnWidth(), 200 * 0.92f, 0.1f);
    // The press effect goes into the drawn vertices alone. If it were written to the Transform, it
    // would fight with a tween that scales the same button.
    EXPECT_EQ(button->transform().localScale(), Vec3(1, 1, 1));  // tweens own the scale

    Touch(RawTouchKind::Up, {640, 360});
    Frames(15);
    EXPECT_NEAR(drawnWidth(), 200, 0.01f);
}

TEST_F(UiTest, AToggleFlipsOnTapAndReportsItsValue) {
    SceneObject* canvas = MakeCanvas();
    RectTransform* box = MakeRect("sound", canvas, {120, 120});
    box->gameObject().AddComponent<Image>();
    auto* check = MakeRect("check", &box->gameObject(), {80, 80})->gameObject().AddComponent<Image>();
    auto* toggle = box->gameObject().AddComponent<Toggle>();
    toggle->graphic = check;
    auto* recorder = Make("settings")->AddComponent<Recorder>();
    PersistentCall call;
    call.target = &recorder->gameObject();
    call.method = "SetSound";  // takes the toggle's value
    toggle->onValueChanged.calls.push_back(call);
    std::vector<bool> values;
    toggle->onValueChanged.AddListener([&](bool on) { values.push_back(on); });

    Tap({640, 360});
    Tap({640, 360});
    // The first tap reports false because a new toggle starts switched on. The second brings it
    // back to true, and the check mark with it.
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"SetSound:false", "SetSound:true"}));
    EXPECT_TRUE(check->enabled());

    // Changes the value and the check mark but tells no listener. The count of 2 at the end covers
    // this call as well as the SetIsOn that follows, which finds the value already false.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check->enabled());
    toggle->SetIsOn(false);  // no change, no call
    EXPECT_EQ(values.size(), 2u);
}

// ---- scroll views ----------------------------------------------------------------------------------------

class ScrollViewTest : public UiTest {
protected:
    // A 400x400 vertical scroll view in the middle of a 1280x720 screen (screen y 160..560),
    // ten 100-unit buttons 10 apart in a column that sizes itself.
    void SetUp() override {
        UiTest::SetUp();
        SceneObject* canvas = MakeCanvas();
        RectTransform* view = MakeRect("scroll", canvas, {400, 400});
        view->gameObject().AddComponent<Image>()->color = Color(1, 1, 1, 0.2f);
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->horizontal = false;
        RectTransform* viewport = MakeRect("viewport", &view->gameObject(), {0, 0});
        viewport->StretchToParent();
        viewport->gameObject().AddComponent<RectMask2D>();
        content = MakeRect("content", &viewport->gameObject(), {0, 0});
        // The content hangs from the top edge of the viewport by its own top edge. An anchored y
        // of 0 therefore shows the first item, and a growing y moves the content up to show later
        // ones.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        auto* column = content->gameObject().AddComponent<VerticalLayoutGroup>();
        column->spacing = 10;
        // Widens the buttons from their own 50 units to the 400 of the view, so touches along the
        // middle of the screen land on them.
        column->childControlWidth = true;
        column->childForceExpandWidth = true;
        // Gives the content its height from the items, 10 * 100 + 9 * 10 = 1090. The scroll range
        // follows from it: 1090 less the 400 of the view is 690.
        content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
        for (int i = 0; i < 10; ++i) {
            Button* b = MakeButton("item" + std::to_string(i), &content->gameObject(), {50, 100});
            // The index is captured by value, as the loop variable is gone by the time a tap runs
            // the listener.
            b->onClick.AddListener([this, i] { clicked.push_back(i); });
        }
        scroll->content = content;
        scroll->viewport = viewport;
        // The layout has to run once before a test reads sizes or touches an item.
        Frames(1);
    }
    // How far the content is scrolled: 0 at the top end, 690 at the bottom, and outside that range
    // while it is pulled past an end.
    float Y() const { return content->anchoredPosition.y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> clicked;
};

TEST_F(ScrollViewTest, ContentGrowsWithItsItemsAndTapsStillClickThem) {
    EXPECT_NEAR(content->rect().h, 10 * 100 + 9 * 10, 0.01f);
    RectTransform* second = content->gameObject().children()[1]->GetComponent<RectTransform>();
    EXPECT_TRUE(RectNear(second->ScreenRect(), {440, 720 - 450, 400, 100}));  // screen y 350..450
    Tap({640, 400});  // on the second item
    Tap({640, 100});  // below the view: items down there are clipped away
    // The second tap is 460 units below the top of the view, inside item 4, which spans 440..540.
    // Without the mask clipping touches as well as drawing, a 4 would follow the 1.
    EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST_F(ScrollViewTest, DraggingScrollsWithoutClickingAndThePositionCanBeSet) {
    // The finger goes down on an item, so this also checks that a drag cancels the click:
    // `clicked` must still be empty after the release.
    Drag({640, 300}, {640, 500}, 4, /*hold=*/true);
    EXPECT_NEAR(Y(), 200, 0.01f);  // follows the finger from where it touched
    Touch(RawTouchKind::Up, {640, 500});
    // Time for the glide to die out. The velocity must then be exactly zero, not just small.
    RunFor(3);
    EXPECT_TRUE(clicked.empty());
    EXPECT_GE(Y(), 200);  // glided on a little after the flick
    EXPECT_LE(Y(), 690 + 0.01f);
    EXPECT_EQ(scroll->velocity(), Vec2{});

    // The normalized position runs from 0 at the bottom to 1 at the top, against the direction of
    // Y, so 0 gives the full 690.
    scroll->SetNormalizedPosition({0, 0});  // the bottom end
    EXPECT_NEAR(Y(), 690, 0.01f);
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(Y(), 0, 0.01f);
    // Moving the content directly must not be undone by the scroll view in the next frame, and the
    // normalized position has to follow: 1 - 250/690 is about 0.638.
    content->SetAnchoredPositionY(250);  // as a tween of the content would
    Frames(1);
    EXPECT_NEAR(Y(), 250, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 250.0f / 690, 1e-4f);
}

TEST_F(ScrollViewTest, PulledPastAnEndTheContentResistsAndSpringsBack) {
    Drag({640, 500}, {640, 200}, 6, /*hold=*/true);  // pulling the top down into the view
    // The finger moves 300 units down with the content already at its top end. The bounds ask that
    // it gives way by more than 50 but less than the full 300.
    EXPECT_LT(Y(), -50);
    EXPECT_GT(Y(), -300);  // less than the finger moved
    Touch(RawTouchKind::Up, {640, 200});
    Frames(1);
    // No touch is sent any more, so it is the view's own spring that brings the content back to 0.
    RunFor(1);
    EXPECT_NEAR(Y(), 0, 0.05f);
}

// ---- layout ----------------------------------------------------------------------------------------------

TEST_F(UiTest, AGridPlacesChildrenInFixedColumnsWithSpacingSkippingInactiveOnes) {
    SceneObject* canvas = MakeCanvas();
    RectTransform* gridRect = MakeRect("grid", canvas, {400, 400});
    auto* grid = gridRect->gameObject().AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {10, 20};
    grid->padding.left = 5;
    grid->padding.top = 7;
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 3;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 8; ++i) {
        cells.push_back(MakeRect("cell" + std::to_string(i), &gridRect->gameObject(), {30, 30}));
        // The hidden child sits between cell 2 and cell 3. If the grid gave it a place, cell 3 and
        // the ones after it would move on by one and miss the positions below.
        if (i == 2) MakeRect("hidden", &gridRect->gameObject(), {30, 30})->gameObject().SetActive(false);
    }
    cells.back()->gameObject().SetActive(false);
    Frames(1);
    // The grid's rectangle runs from -200 to 200 around its centre; cells are placed from its top-left.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Columns are 100 + 10 = 110 apart and rows 80 + 20 = 100. Cell 4 has column 1 and row 1,
        // so its centre lies at x -200 + 5 + 110 + 50 = -35 and y 200 - 7 - 100 - 40 = 53.
        const float col = static_cast<float>(i % 3), row = static_cast<float>(i / 3);
        EXPECT_EQ(cells[i]->transform().localPosition(), Vec3(-200 + 5 + col * 110 + 50, 200 - 7 - row * 100 - 40, 0));
        EXPECT_EQ(cells[i]->rect().w, 100);
        EXPECT_EQ(cells[i]->rect().h, 80);
    }
    // Axis 1 is the height: seven visible cells in three columns need three rows, with two gaps
    // between them and the top padding, 287 in all.
    EXPECT_EQ(LayoutSizesOf(*gridRect, 1).preferred, 7 + 3 * 80 + 2 * 20);
}

// ---- touches and groups ----------------------------------------------------------------------------------

TEST_F(UiTest, TouchesStopAtTheFrontTargetUnlessItsGroupLetsThemThrough) {
    SceneObject* canvas = MakeCanvas();
    Button* button = MakeButton("below", canvas, {200, 100});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Made after the button under the same canvas, so it lies in front of it and its blocker meets
    // the touch first.
    RectTransform* group = MakeRect("overlay", canvas, {0, 0});
    group->StretchToParent();
    auto* canvasGroup = group->gameObject().AddComponent<CanvasGroup>();
    RectTransform* blockerRect = MakeRect("blocker", &group->gameObject(), {0, 0});
    blockerRect->StretchToParent();
    auto* blocker = blockerRect->gameObject().AddComponent<Image>();
    blocker->color = Color::Clear();  // the invisible touch blocker

    struct Case {
        const char* what;
        bool raycastTarget, blocksRaycasts, interactable;
        bool buttonClicked;
    };
    // The last two rows tell the group's flags apart. Without blocksRaycasts the blocker is passed
    // over and the button gets the tap; without interactable it still takes the touch, and the
    // button behind, which is outside the group, hears nothing.
    const Case cases[] = {
        {"a transparent full-screen image takes the touch", true, true, true, false},
        {"one that is no raycast target does not", false, true, true, true},
        {"a group that does not block lets it through", true, false, true, true},
        {"a group that is not interactable still blocks", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blocker->raycastTarget = c.raycastTarget;
        canvasGroup->blocksRaycasts = c.blocksRaycasts;
        canvasGroup->interactable = c.interactable;
        clicks = 0;
        Tap({640, 360});
        EXPECT_EQ(clicks, c.buttonClicked ? 1 : 0);
    }
}

TEST_F(UiTest, UiInFrontOfTheWorldTakesTheTouchInBothScreenModes) {
    SceneObject* worldObject = Make("balloon");
    auto* world = worldObject->AddComponent<ClickCounter>();
    WorldCaster caster;
    caster.object = worldObject;
    Events().AddRaycaster(&caster);
    SceneObject* cameraObject = Make("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({3, 2, -10});
    cameraObject->AddComponent<Camera>()->orthographicSize = 3.6f;

    SceneObject* canvas = MakeCanvas(true);
    Button* button = MakeButton("pause", canvas, {150, 150}, {0, 0});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    // The same canvas is switched between the modes and tapped at the same screen points, so both
    // must give the same result. The button is 150 units at a scale of 2/3, or 100 pixels around
    // the centre, and the tap at {100, 100} misses it and falls through to the world.
    for (const RenderMode mode : {RenderMode::ScreenSpaceOverlay, RenderMode::ScreenSpaceCamera}) {
        SCOPED_TRACE(static_cast<int>(mode));
        canvas->GetComponent<Canvas>()->renderMode = mode;
        clicks = 0;
        world->clicks = 0;
        Tap({640, 360});
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(world->clicks, 0);
        Tap({100, 100});
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(world->clicks, 1);
    }
    // The camera canvas sits in front of its camera, filling its view.
    EXPECT_NEAR(button->transform().position().x, 3, 1e-4f);
    // The camera stands at z -10 and the canvas plane 100 units in front of it, hence 90.
    EXPECT_NEAR(button->transform().position().z, 90, 1e-4f);
    // The event system was given the address of a local object, so it has to be taken out before
    // this function returns.
    Events().RemoveRaycaster(&caster);
}

TEST_F(UiTest, ACameraCanvasSortsWithTheWorldByLayerOrderAndDistance) {
    SceneObject* cameraObject = Make("Main Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    cameraObject->AddComponent<Camera>();
    auto picture = Texture::Create(8, 8, Rgba8{255, 255, 255, 255});
    auto* sprite = Make("balloon")->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Whole("balloon", picture);
    SceneObject* canvasObject = MakeCanvas();
    auto* canvas = canvasObject->GetComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    MakeRect("backdrop", canvasObject, {300, 300})->gameObject().AddComponent<Image>();

    struct Case {
        const char* layer;
        int order;
        bool inFront;
    };
    // Equal layer and order: the canvas, 100 units out, is further away than the balloon.
    for (const Case c : {Case{"Background", 0, false}, Case{"Default", 0, false}, Case{"Default", 1, true},
                         Case{"UI", -5, true}}) {
        SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.order));
        canvas->sortingLayerName = c.layer;
        canvas->sortingOrder = c.order;
        const auto items = Drawn().Items();
        // Finds the place of the first item drawn with a given texture; a null texture stands for
        // the backdrop, an image without a sprite. A missing item gives items.size(), which the
        // two asserts catch. Later items are drawn over earlier ones, so a larger place means in
        // front.
        const auto first = [&](const Texture* t) {
            return std::find_if(items.begin(), items.end(), [&](const DrawItem& i) { return i.texture == t; }) -
                   items.begin();
        };
        ASSERT_LT(first(picture.get()), static_cast<long>(items.size()));
        ASSERT_LT(first(nullptr), static_cast<long>(items.size()));
        EXPECT_EQ(first(nullptr) > first(picture.get()), c.inFront);
    }
}

TEST_F(UiTest, ANestedCanvasWithItsOwnSortingDrawsAndTakesTouchesInFront) {
    SceneObject* canvas = MakeCanvas();
    RectTransform* dim = MakeRect("dim", canvas, {0, 0});
    dim->StretchToParent();
    dim->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* popup = MakeRect("popup", &dim->gameObject(), {0, 0});
    popup->StretchToParent();
    auto* popupCanvas = popup->gameObject().AddComponent<Canvas>();
    popupCanvas->overrideSorting = true;
    popupCanvas->sortingOrder = 5;
    Button* ok = MakeButton("ok", &popup->gameObject(), {200, 200});
    // Neither the dimming group nor the popup draws anything itself, so the two buttons are the
    // only items in the list.
    Button* hud = MakeButton("hud", canvas, {200, 200});  // a later sibling, in front without the override
    int okClicks = 0, hudClicks = 0;
    ok->onClick.AddListener([&] { ++okClicks; });
    hud->onClick.AddListener([&] { ++hudClicks; });

    Tap({640, 360});
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(hudClicks, 0);
    const DrawList& list = Drawn();
    const auto items = list.Items();
    ASSERT_EQ(items.size(), 2u);  // hud, then the popup at its own key
    EXPECT_LT(items[0].key, items[1].key);
    // An item refers to its vertices through the index list, so the popup button's first corner is
    // reached by way of its first index.
    const Vertex& okCorner = list.Vertices()[static_cast<size_t>(list.Indices()[items[1].firstIndex])];
    EXPECT_NEAR(okCorner.color.a, 128, 1);  // faded by the group above it
    // The same tap now goes to the other button, which shows that the override, and not the order
    // of the siblings, had put the popup in front.
    popupCanvas->overrideSorting = false;
    Tap({640, 360});
    EXPECT_EQ(hudClicks, 1);
}

TEST_F(UiTest, TweensMoveRectanglesAndFadeGroups) {
    SceneObject* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("panel", canvas, {100, 100}, {-1500, 0});
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    auto* image = panel->gameObject().AddComponent<Image>();
    DoAnchorPosX(*panel, 0, 0.5f);
    DoFade(*group, 0.25f, 0.5f);
    DoColor(*image, Color(1, 0, 0, 1), 0.5f);
    // A little longer than the half second of the tweens, so they have finished and the end values
    // can be compared exactly.
    RunFor(0.6);
    EXPECT_EQ(panel->anchoredPosition, Vec2(0, 0));
    EXPECT_EQ(panel->transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_EQ(image->color, Color(1, 0, 0, 1));
}

TEST_F(UiTest, TextShowsItsStringAndShrinksToFitItsRectangle) {
    SceneObject* canvas = MakeCanvas();
    RectTransform* r = MakeRect("title", canvas, {300, 60});
    auto* text = r->gameObject().AddComponent<Text>();
    text->text = "Pop the balloons!";
    text->fontSize = 80;
    text->wrap = false;
    text->bestFit = true;
    text->alignment = UiAlignment::MiddleCenter;
    // Reads the string through the TextSource interface, the way code that doesn't know the Text
    // class would.
    const TextSource& source = *text;
    EXPECT_EQ(source.DisplayText(), "Pop the balloons!");
    Frames(1);
    EXPECT_LT(text->FittedSize({300, 60}), 80);
    // Every glyph lies inside the rectangle (screen x 490..790, y 330..390).
    const auto vertices = Drawn().Vertices();
    // With no vertices the loop below would check nothing and pass.
    ASSERT_FALSE(vertices.empty());
    for (const Vertex& v : vertices) {
        EXPECT_GE(v.position.x, 490 - 0.5f);
        EXPECT_LE(v.position.x, 790 + 0.5f);
        EXPECT_GE(v.position.y, 330 - 0.5f);
        EXPECT_LE(v.position.y, 390 + 0.5f);
    }
}

// ---- pixels ----------------------------------------------------------------------------------------------

class UiPixelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // SDL looks at this hint when a renderer is created, so it is set before Create. The
        // override priority makes it win over an environment variable, and the driver's name is
        // checked afterwards because the exact pixel values depend on it.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        RendererConfig config;
        config.headless = true;
        config.width = 320;
        config.height = 180;
        renderer = Renderer::Create(config);
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(renderer->DriverName(), "software");
        // The UI lays out for this size, so it has to match the picture that is read back; the
        // centre of the canvas is then pixel (160, 90).
        Screen::SetSize(320, 180);
        E().Module<SceneRenderer>().SetRenderer(renderer.get());
    }
    void TearDown() override {
        // The scene renderer was given a plain pointer, so it is detached before the renderer is
        // freed. The hint belongs to the whole process and is reset to keep it from reaching later
        // tests.
        E().Module<SceneRenderer>().SetRenderer(nullptr);
        renderer.reset();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        UiTest::TearDown();
    }
    Rgba8 PixelAt(int x, int y) {
        // Runs a frame first, so a value changed just before the call is already in the picture.
        Frames(1);
        auto frame = renderer->ReadPixels();
        return frame ? frame->GetPixel(x, y) : Rgba8{};
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(UiPixelTest, ACanvasGroupAtHalfAlphaHalvesWhatIsDrawn) {
    SceneObject* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("panel", canvas, {0, 0});
    panel->StretchToParent();
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    RectTransform* square = MakeRect("square", &panel->gameObject(), {100, 100});
    square->gameObject().AddComponent<Image>()->color = Color::White();

    EXPECT_EQ(PixelAt(160, 90).r, 255);
    EXPECT_EQ(PixelAt(20, 20).r, 0);  // outside the square: the black background
    // The group sits on the parent, which draws nothing, so the fading seen is that of the child.
    // White at half alpha over black gives about 255 * 0.5 = 127.5.
    group->alpha = 0.5f;
    const Rgba8 half = PixelAt(160, 90);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.g, 128, 2);
    group->alpha = 0;
    EXPECT_EQ(PixelAt(160, 90).r, 0);
}

TEST_F(UiPixelTest, AMaskClipsItsChildrenAndLaterSiblingsDrawOnTop) {
    SceneObject* canvas = MakeCanvas();
    RectTransform* mask = MakeRect("mask", canvas, {100, 100}, {-50, 0});  // screen x 60..160
    mask->gameObject().AddComponent<RectMask2D>();
    // Twice as wide as its mask and centred on it, the bar would cover x 10..210. The mask ends at
    // 160, so the pixel at 200 shows whether it clips.
    MakeRect("red", &mask->gameObject(), {200, 60})->gameObject().AddComponent<Image>()->color = Color(1, 0, 0);
    // A child of the canvas, not of the mask, covering x 90..110. The pixel at 70 is therefore
    // still plain red and the one at 100 green.
    MakeRect("green", canvas, {20, 20}, {-60, 0})->gameObject().AddComponent<Image>()->color = Color(0, 1, 0);
    const Rgba8 inside = PixelAt(70, 90);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(PixelAt(200, 90).r, 0);   // the red bar reaches here but is clipped
    EXPECT_EQ(PixelAt(100, 90).g, 255);  // the later sibling covers the bar
    EXPECT_EQ(PixelAt(100, 90).r, 0);
}

}  // namespace ui_test
