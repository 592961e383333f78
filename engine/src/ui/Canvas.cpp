/*
 * Roots a tree of interface elements, fits it to the screen or a camera, and hands drawing and
 * raycasts to the UI system. Canvases nest: render mode, camera and scale come from the outermost
 * one, while sorting comes from the nearest one upward that overrides it. A scaler on the root
 * turns a reference resolution into the scale. OnEnable stores the rectangle and the systems that
 * layout, drawing and raycasts rely on.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(Canvas);
TOBBI_REGISTER_COMPONENT(CanvasScaler);

namespace {
Vec2 ScreenPixels() {
    // At least one pixel each way, so that later divisions and logarithms do not meet a zero.
    return {static_cast<float>(std::max(Screen::width, 1)), static_cast<float>(std::max(Screen::height, 1))};
}

// The canvas on this very object, when it is enabled.
Canvas* CanvasOn(const SceneObject& o) {
    const auto* r = RectTransform::Of(o);
    // OnEnable fills this slot and OnDisable empties it, so a disabled canvas is passed over
    // without a further test.
    return r ? r->parts().canvas : nullptr;
}

// The nearest enabled canvas above `o`.
Canvas* CanvasAbove(const SceneObject& o) {
    for (const SceneObject* p = o.parentObject(); p; p = p->parentObject())
        if (Canvas* c = CanvasOn(*p)) return c;
    return nullptr;
}

// Tolerates a distance of about 0.00001. Under a parent, world values are recomputed and need not
// come back exactly as written, so an exact test could report a change every time.
bool SetIfMoved(Vec3 now, Vec3 wanted) { return (now - wanted).SqrLength() > 1e-10f; }
}  // namespace

void Canvas::Fields(FieldVisitor& v) {
    v("renderMode", renderMode);
    v("worldCamera", worldCamera);
    v("planeDistance", planeDistance);
    v("overrideSorting", overrideSorting);
    RendererFields(v);
}

void Canvas::OnEnable() {
    rect_ = &RectTransform::Require(gameObject());
    rect_->parts().canvas = this;
    ui_ = &engine().Module<UiSystem>();
    ui_->Register(*this);
    events_ = &engine().Module<EventSystem>();
    events_->AddRaycaster(this);
    RendererComponent::OnEnable();
}

void Canvas::OnDisable() {
    // Undoes OnEnable in reverse: the renderer part came last there and goes first here.
    RendererComponent::OnDisable();
    if (events_) events_->RemoveRaycaster(this);
    events_ = nullptr;
    if (ui_) ui_->Unregister(*this);
    // The rectangle may already be gone, or its slot may hold another canvas, which must stay.
    if (RectTransform* r = rect_.get(); r && r->parts().canvas == this) r->parts().canvas = nullptr;
}

Canvas::~Canvas() {
    if (events_) events_->RemoveRaycaster(this);
    if (ui_) ui_->Unregister(*this);
}

bool Canvas::isRootCanvas() const { return CanvasAbove(gameObject()) == nullptr; }

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Canvas* c = CanvasAbove(gameObject()); c; c = CanvasAbove(c->gameObject())) root = c;
    return root;
}

const Canvas* Canvas::rootCanvas() const { return const_cast<Canvas*>(this)->rootCanvas(); }

// A canvas that does not override sorting takes the settings of the one above it; the climb ends
// at the root at the latest.
const Canvas& Canvas::sortingCanvas() const {
    const Canvas* c = this;
    while (!c->overrideSorting) {
        const Canvas* above = CanvasAbove(c->gameObject());
        if (!above) break;
        c = above;
    }
    return *c;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::WorldSpace) return 1;
    // Looks at the root alone, so a scaler on a nested canvas has no effect here.
    const auto* scaler = root->GetComponent<CanvasScaler>();
    return scaler && scaler->isActiveAndEnabled() ? scaler->ScaleFactorFor(ScreenPixels()) : 1.0f;
}

Camera* Canvas::targetCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    // A missing or disabled camera is replaced by the main one, which can itself be null; callers
    // have to allow for that.
    if (Camera* c = root->worldCamera.get(); c && c->isActiveAndEnabled()) return c;
    return Camera::main();
}

// A camera canvas that finds no camera is drawn as an overlay instead of vanishing.
bool Canvas::drawsAsOverlay() const {
    const Canvas* root = rootCanvas();
    return root->renderMode == RenderMode::ScreenSpaceOverlay ||
           (root->renderMode == RenderMode::ScreenSpaceCamera && !root->targetCamera());
}

Mat4 Canvas::WorldToScreenPixels() const {
    if (!drawsAsOverlay())
        if (const Camera* camera = targetCamera()) return camera->WorldToScreenPixels();
    // The overlay's world is the screen in pixels, y up; the draw list's is y down.
    Mat4 flip;
    flip.at(1, 1) = -1;
    // At height 1080, y = 0 maps to 1080 and y = 1080 to 0.
    flip.at(1, 3) = static_cast<float>(std::max(Screen::height, 1));
    return flip;
}

int Canvas::OverlayOrder() const {
    const Canvas& s = sortingCanvas();
    // The layer takes the high part and the order, shifted to 0 to 65535, the low part. The clamp
    // keeps an extreme order from spilling into the next layer. Layer 1 with order -5 gives 98299.
    return s.sortingLayerID() * 65536 + std::clamp(s.sortingOrder, -32768, 32767) + 32768;
}

Rect Canvas::RootRect(Vec2 pivot) const {
    const float scale = scaleFactor();
    // The root's size in its own units: a screen 1920 pixels wide at scale 2 is 960 wide.
    const Vec2 size = ScreenPixels() / (scale > 1e-6f ? scale : 1.0f);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void Canvas::DriveTransform() {
    // A nested canvas or one in world space keeps the transform it was given.
    if (!rect_ || renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    Transform& t = transform();
    const Vec2 screen = ScreenPixels();
    const Vec2 pivot = rect_->pivot;
    float scale = scaleFactor();
    Vec3 position{pivot.x * screen.x, pivot.y * screen.y, 0};
    Vec3 euler{};
    if (!drawsAsOverlay()) {
        // Cannot be null here: a screen-space canvas that does not draw as an overlay has a
        // camera.
        const Camera& camera = *targetCamera();
        position = camera.ScreenToWorldPoint({position.x, position.y, planeDistance});
        euler = camera.transform().eulerAngles();
        // Turns pixels per canvas unit into world units: scale 2 at 100 pixels per unit becomes
        // 0.02.
        scale /= camera.PixelsPerUnit();
    }
    // Only real changes: every write marks the whole tree's placements stale.
    if (t.parent() ? SetIfMoved(t.position(), position) : t.localPosition() != position) t.SetPosition(position);
    if (t.parent() ? SetIfMoved(t.eulerAngles(), euler) : t.localEulerAngles() != euler) t.SetEulerAngles(euler);
    const Vec3 s{scale, scale, 1};
    if (t.localScale() != s) t.SetLocalScale(s);
}

DrawExtent Canvas::WorldExtent(Bounds&) const {
    return DrawsItsOwnTree() && !drawsAsOverlay() ? DrawExtent::Everywhere : DrawExtent::None;
}

void Canvas::Draw(const DrawContext& context) {
    if (!ui_ || !DrawsItsOwnTree() || drawsAsOverlay()) return;
    const Canvas* root = rootCanvas();
    // In camera mode other cameras skip the tree; a world-space canvas has no such limit.
    if (root->renderMode == RenderMode::ScreenSpaceCamera && &context.camera != root->targetCamera()) return;
    ui_->EnsureLayout();
    ui_->DrawTree(*this, context.list, context.key, context.worldToScreen);
}

std::optional<Rect> Canvas::ScreenRect() const { return rect_ ? rect_->ScreenRect() : std::nullopt; }

void Canvas::Raycast(Vec2 screen, std::vector<RaycastResult>& out) {
    // Nested canvases are registered as raycasters too, but return here and leave the answer to
    // their root.
    if (!ui_ || !isRootCanvas() || !gameObject().activeInHierarchy()) return;
    ui_->EnsureLayout();
    ui_->RaycastTree(*this, screen, out);
}

// --- scaler ----------------------------------------------------------------------------------------------

void CanvasScaler::Fields(FieldVisitor& v) {
    v("referenceResolution", referenceResolution);
    v("screenMatchMode", screenMatchMode);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("turnReferenceWithScreen", turnReferenceWithScreen);
}

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    // Sizes that are zero, negative or NaN have no usable logarithm, so the scale stays 1.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
    // On an upright screen a 1920x1080 reference is read as 1080x1920.
    const bool turned = turnReferenceWithScreen && screen.y > screen.x;
    const Vec2 reference = turned ? Vec2{referenceResolution.y, referenceResolution.x} : referenceResolution;
    // Blending the logarithms makes a screen twice as wide and half as tall come out even at 0.5.
    const float byWidth = std::log2(screen.x / reference.x);
    const float byHeight = std::log2(screen.y / reference.y);
    // With reference 1920x1080 and screen 3840x1080, byWidth is 1 and byHeight 0: Expand gives
    // scale 1, Shrink gives 2, and a match of 0.5 gives about 1.41.
    if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(byWidth, byHeight));
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::exp2(std::max(byWidth, byHeight));
    return std::exp2(Lerp(byWidth, byHeight, Clamp01(matchWidthOrHeight)));
}

}  // namespace engine
