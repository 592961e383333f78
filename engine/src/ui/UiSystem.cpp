/*
 * Lays out, draws and hit-tests the registered canvases. Layout walks each root canvas once for
 * widths and once for heights, and is skipped while a record of its inputs stays the same. Drawing
 * first brings stale layout up to date, then walks each overlay canvas parents first, passing
 * opacity, pressed scale and visible area down by value. Hit testing makes a similar walk but
 * ignores pressed scales, and appends a result for each visual under the point. The clips pushed
 * on the draw list must be popped in balance.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Box BoxOf(const Vec2 (&c)[4]) {
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vec2 p : c) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

void CornersOf(const Mat4& toScreen, const Rect& r, Vec2 (&out)[4]) {
    // The corners run around the rectangle, each next to the one before; InsideQuad relies on this
    // order.
    out[0] = toScreen.MultiplyPoint({r.x, r.y, 0}).xy();
    out[1] = toScreen.MultiplyPoint({r.x, r.y + r.h, 0}).xy();
    out[2] = toScreen.MultiplyPoint({r.x + r.w, r.y + r.h, 0}).xy();
    out[3] = toScreen.MultiplyPoint({r.x + r.w, r.y, 0}).xy();
}

bool Overlaps(const Box& b, const Rect& r) { return b.x1 >= r.x && b.y1 >= r.y && b.x0 <= r.x + r.w && b.y0 <= r.y + r.h; }

Rect Narrowed(const Rect& r, const Box& b) {
    const float x0 = std::max(r.x, b.x0), y0 = std::max(r.y, b.y0);
    const float x1 = std::min(r.x + r.w, b.x1), y1 = std::min(r.y + r.h, b.y1);
    // When the two don't meet, a side comes out negative: 0..100 narrowed to 120..150 gives x 120
    // and width -20.
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect WholeScreen() {
    // At least one pixel each way, even while the screen reports no size.
    return {0, 0, static_cast<float>(std::max(Screen::width, 1)), static_cast<float>(std::max(Screen::height, 1))};
}

PixelRect PixelsOf(const Box& b) {
    // Rounds outwards so that partly covered pixels stay inside the clip: 10.4..20.2 becomes
    // 10..21.
    const int x0 = static_cast<int>(std::floor(b.x0)), y0 = static_cast<int>(std::floor(b.y0));
    const int x1 = static_cast<int>(std::ceil(b.x1)), y1 = static_cast<int>(std::ceil(b.y1));
    return {x0, y0, x1 - x0, y1 - y0};
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Inside the (convex) quad, edges included; a quad squashed flat holds nothing.
bool InsideQuad(const Vec2 (&c)[4], Vec2 p) {
    if (std::fabs(Cross(c[1] - c[0], c[3] - c[0])) < 1e-6f) return false;
    bool positive = false, negative = false;
    // A point inside lies on the same side of all four edges. Either side will do, because a
    // mirrored object runs its corners the other way round; only mixed signs mean outside.
    for (int i = 0; i < 4; ++i) {
        const float side = Cross(c[(i + 1) % 4] - c[i], p - c[i]);
        if (side > 0) positive = true;
        if (side < 0) negative = true;
    }
    return !(positive && negative);
}

// The world-space scale about an object's pivot that its pressed look adds.
Mat4 ScaleAbout(const Transform& t, float scale) {
    const Mat4& w = t.localToWorld();
    // Goes into the object's own space, scales there about its origin and comes back, so the
    // result can be put in front of the world matrix of the object and of everything below it.
    return w * (Mat4::TRS({}, {}, {scale, scale, 1}) * w.InverseAffine());
}

// Stable, so canvases of equal order keep the order they were registered in, and cheap when the
// list is already nearly sorted.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    // Asked for only so that it exists before this module; the destructor counts on that order.
    engine.Module<EventSystem>();
    scene_ = &engine.Module<SceneRenderer>();
    scene_->AddContributor(this);
}

UiSystem::~UiSystem() {
    // Both modules we rest on were made before us, so they are still alive.
    if (scene_) scene_->RemoveContributor(this);
    // Canvases may outlive this module, so none is left pointing at it.
    for (Canvas* c : canvases_) c->ui_ = nullptr;
}

UiSystem& Ui() { return Engine::Current().Module<UiSystem>(); }

void UiSystem::Register(Canvas& c) {
    // Registering twice keeps a single entry, so a canvas isn't laid out or drawn twice.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
    c.ui_ = this;
    stale_ = true;
}

void UiSystem::Unregister(Canvas& c) {
    std::erase(canvases_, &c);
    // Blanked and not erased: Contribute may be walking this list by index when a canvas goes
    // away, and it skips null entries.
    std::replace(overlays_.begin(), overlays_.end(), &c, static_cast<Canvas*>(nullptr));
    c.ui_ = nullptr;
    stale_ = true;
}

// --- layout ---------------------------------------------------------------------------------------------

void UiSystem::UpdateLayout() {
    // Cleared before the work, so a canvas registered during the pass marks the layout stale
    // again.
    stale_ = false;
    seen_.Begin(&inputs_);
    RecordInputs(seen_);
    // Both conditions are needed. If a pass moved something, its end record already holds the
    // moved values, so equal inputs alone would stop before the layout has settled.
    if (settled_ && seen_.Matches()) return;
    seen_.Keep();
    ++passes_;
    // Widths first, then heights: a wrapped text's height depends on the width it was given.
    for (size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        // Nested canvases are reached through the walk of their root.
        if (!c->isRootCanvas()) continue;
        LayoutAxis(c->gameObject(), 0);
        LayoutAxis(c->gameObject(), 1);
    }
    // A pass can move what it reads (a group sizes its children, a fitter its own rectangle):
    // only one that moved nothing has reached where further passes stay.
    inputs_.Begin(&seen_);
    RecordInputs(inputs_);
    // Compares the state after the pass with the state before it. If a fitter changed its size,
    // they differ and the next call runs another pass, even if nothing else has changed.
    settled_ = inputs_.Matches();
    inputs_.Keep();
}

void UiSystem::RecordInputs(LayoutInputs& in) {
    in.Add(Screen::width);
    in.Add(Screen::height);
    for (Canvas* c : canvases_) {
        if (!c->isRootCanvas()) continue;
        // What places a root canvas: the screen (above), its mode, scale and camera.
        in.Add(static_cast<const void*>(c));
        in.Add(static_cast<int>(c->renderMode));
        in.Add(c->planeDistance);
        in.Add(c->scaleFactor());
        // An overlay doesn't depend on a camera, so none is recorded and camera movement leaves
        // its layout settled.
        const Camera* camera = c->drawsAsOverlay() ? nullptr : c->targetCamera();
        in.Add(static_cast<const void*>(camera));
        if (camera) {
            const Mat4 m = camera->WorldToScreenPixels();
            for (int i = 0; i < 16; ++i) in.Add(m.m[i]);
            in.Add(camera->transform().eulerAngles());
        }
        const Transform& t = c->transform();
        in.Add(t.position());
        in.Add(t.eulerAngles());
        in.Add(t.localScale());
        RecordNode(c->gameObject(), in);
    }
}

// The walk of LayoutAxis, writing down what it reads.
void UiSystem::RecordNode(SceneObject& o, LayoutInputs& in) {
    in.Add(static_cast<const void*>(&o));
    const bool active = o.activeInHierarchy();
    // An inactive object adds just its identity and this flag, since LayoutAxis skips its subtree;
    // changes inside it don't cause a pass until it is activated.
    in.Add(active);
    if (!active) return;
    if (RectTransform* rt = RectTransform::Of(o)) {
        in.Add(rt->anchorMin);
        in.Add(rt->anchorMax);
        in.Add(rt->pivot);
        in.Add(rt->anchoredPosition);
        in.Add(rt->sizeDelta);
        in.Add(rt->transform().localPosition());
        const UiParts& p = rt->parts();
        // Which parts it has; what each of them reads follows.
        in.Add((p.canvas ? 1u : 0u) | (p.fitter ? 2u : 0u) | (p.layout ? 4u : 0u) | (p.visual ? 8u : 0u));
        // Both modes share one number, the vertical one from bit 8 up: 2 and 1 give 2 + 256 = 258.
        if (p.fitter) in.Add(static_cast<uint32_t>(p.fitter->horizontalFit) | static_cast<uint32_t>(p.fitter->verticalFit) << 8);
        if (p.layout) {
            in.Add(static_cast<const void*>(&typeid(*p.layout)));  // a row and a column may share their fields
            // The layout's own field list doubles as its record, so a field it reads but doesn't
            // list there would go unnoticed.
            p.layout->Fields(in);
        }
        if (p.visual) {
            in.Add(static_cast<const void*>(&typeid(*p.visual)));
            p.visual->AddLayoutInputs(in);
        }
    }
    const auto& children = o.children();
    // The count marks where a subtree ends, so moving an object to another parent changes the
    // record.
    in.Add(static_cast<uint64_t>(children.size()));
    for (size_t i = 0; i < children.size(); ++i) RecordNode(*children[i], in);
}

// Costs one flag test when layout is up to date, so callers can ask whenever they need current
// rectangles.
void UiSystem::EnsureLayout() {
    if (stale_) UpdateLayout();
}

void UiSystem::LayoutAxis(SceneObject& o, int axis) {
    if (!o.activeInHierarchy()) return;
    if (RectTransform* rt = RectTransform::Of(o)) {
        // Parents before children: an object's own size first, then what its group does with it.
        const UiParts& p = rt->parts();
        if (p.fitter) p.fitter->Fit(axis);
        if (p.layout) p.layout->Arrange(axis);
        // Waits for the second axis, when both the width and the height are known.
        if (axis == 1) rt->Sync();
    }
    const auto& children = o.children();
    for (size_t i = 0; i < children.size(); ++i) LayoutAxis(*children[i], axis);
}

void UiSystem::OnRender() { UpdateLayout(); }

// --- drawing --------------------------------------------------------------------------------------------

void UiSystem::Contribute(DrawList& list, const Camera* camera) {
    if (camera || !drawOverlays) return;  // camera and world canvases sort with the world's renderers instead
    // Canvases registered since the last pass would otherwise be drawn with rectangles that have
    // not been laid out.
    EnsureLayout();
    overlays_.clear();
    for (Canvas* c : canvases_)
        if (c->DrawsItsOwnTree() && c->drawsAsOverlay() && c->gameObject().activeInHierarchy()) overlays_.push_back(c);
    // Their keys order them anyway; submitting in order spares the renderer a sort.
    InsertionSort(overlays_, [](const Canvas* a, const Canvas* b) { return a->OverlayOrder() < b->OverlayOrder(); });
    const int layer = scene_->ContributionLayer();
    for (size_t i = 0; i < overlays_.size(); ++i)
        if (Canvas* c = overlays_[i]) DrawTree(*c, list, SortKey{layer, c->OverlayOrder()}, c->WorldToScreenPixels());
    overlays_.clear();
}

UiSystem::DrawState UiSystem::AncestorState(const Canvas& top, DrawList& list, const Mat4& worldToScreen,
                                            int& clipsPushed) {
    DrawState state;
    state.visible = WholeScreen();
    // A root canvas has no UI above it to inherit from. A nested one that draws its own tree is
    // left out of its parent's walk, so the opacity, scales and clips above it are gathered here.
    if (top.isRootCanvas()) return state;
    constexpr int kMaxDepth = 64;
    const SceneObject* chain[kMaxDepth];
    int depth = 0;
    // Climbs from the parent up to and including the root canvas. The canvas's own group, scale
    // and mask are left to DrawNode, which would otherwise apply them twice.
    for (const SceneObject* o = top.gameObject().parentObject(); o && depth < kMaxDepth; o = o->parentObject()) {
        chain[depth++] = o;
        if (const auto* r = RectTransform::Of(*o); r && r->parts().canvas && r->parts().canvas->isRootCanvas())
            break;
    }
    // Outermost first, as DrawNode would meet them: a group that ignores its parents must discard
    // what lies above it, and clips must nest from the outside in.
    for (int i = depth - 1; i >= 0; --i) {
        const auto* rt = RectTransform::Of(*chain[i]);
        if (!rt) continue;
        const UiParts& p = rt->parts();
        if (p.group) state.alpha = p.group->ignoreParentGroups ? p.group->alpha : state.alpha * p.group->alpha;
        if (rt->drawScale != 1) {
            const Mat4 around = ScaleAbout(chain[i]->transform(), rt->drawScale);
            // Each scale is worked out from unadjusted world matrices, so the inner one has to act
            // first and stands on the right.
            state.adjust = state.adjusted ? state.adjust * around : around;
            state.adjusted = true;
        }
        if (p.mask) {
            const Mat4 m = state.adjusted ? worldToScreen * (state.adjust * chain[i]->transform().localToWorld())
                                          : worldToScreen * chain[i]->transform().localToWorld();
            Vec2 corners[4];
            CornersOf(m, rt->laidOutRect(), corners);
            const Box box = BoxOf(corners);
            list.PushClip(PixelsOf(box));
            state.visible = Narrowed(state.visible, box);
            ++clipsPushed;
        }
    }
    return state;
}

void UiSystem::DrawTree(Canvas& top, DrawList& list, SortKey key, const Mat4& worldToScreen) {
    int pushed = 0;
    const DrawState state = AncestorState(top, list, worldToScreen, pushed);
    if (state.alpha > 0) DrawNode(top.gameObject(), state, top, list, key, worldToScreen, true);
    // Runs even when nothing was drawn, because AncestorState may have pushed clips before the
    // opacity reached zero.
    for (; pushed > 0; --pushed) list.PopClip();
}

void UiSystem::DrawNode(SceneObject& o, DrawState state, const Canvas& top, DrawList& list, SortKey key,
                        const Mat4& worldToScreen, bool isTop) {
    if (!o.activeInHierarchy()) return;
    const auto& children = o.children();
    RectTransform* rt = RectTransform::Of(o);
    if (!rt) {
        // An object without a rectangle passes the state on unchanged, so UI below it still draws.
        for (size_t i = 0; i < children.size(); ++i) DrawNode(*children[i], state, top, list, key, worldToScreen, false);
        return;
    }
    const UiParts& p = rt->parts();
    // The top is exempt, since it is the canvas whose turn it is to draw.
    if (!isTop && p.canvas && p.canvas->overrideSorting) return;  // it draws at its own sort key
    // Opacities multiply on the way down, 0.5 and then 0.8 giving 0.4, unless a group ignores its
    // parents and starts again from its own value.
    if (p.group) state.alpha = p.group->ignoreParentGroups ? p.group->alpha : state.alpha * p.group->alpha;
    if (state.alpha <= 0) return;  // nothing below can show
    if (rt->drawScale != 1) {
        const Mat4 around = ScaleAbout(o.transform(), rt->drawScale);
        state.adjust = state.adjusted ? state.adjust * around : around;
        state.adjusted = true;
    }
    const Mat4& world = o.transform().localToWorld();
    const Mat4 toScreen = state.adjusted ? worldToScreen * (state.adjust * world) : worldToScreen * world;
    if (p.visual || p.mask) {
        Vec2 corners[4];
        CornersOf(toScreen, rt->laidOutRect(), corners);
        const Box box = BoxOf(corners);
        // A long scroll list draws only the items its viewport shows.
        if (p.visual && Overlaps(box, state.visible))
            p.visual->Paint(UiPaint{list, key, toScreen, rt->laidOutRect(), rt->pivot, state.alpha, scratch_, *scene_});
        // Pushed after the object's own visual, so a mask clips its children and not itself. The
        // early returns all come before this point, which keeps push and pop paired.
        if (p.mask) {
            list.PushClip(PixelsOf(box));
            state.visible = Narrowed(state.visible, box);
        }
    }
    for (size_t i = 0; i < children.size(); ++i) DrawNode(*children[i], state, top, list, key, worldToScreen, false);
    if (p.mask) list.PopClip();
}

// --- touches --------------------------------------------------------------------------------------------

void UiSystem::RaycastTree(Canvas& root, Vec2 screen, std::vector<RaycastResult>& out) {
    const bool overlay = root.drawsAsOverlay();
    const Camera* camera = overlay ? nullptr : root.targetCamera();
    if (!overlay && !camera) return;  // a world canvas with no camera to see it
    HitContext context;
    context.screen = screen;
    // Pointer positions count up from the bottom and the canvas matrix gives y down from the top:
    // on a screen 1080 high, y 1000 becomes 80.
    context.point = {screen.x, static_cast<float>(Screen::height) - screen.y};
    context.worldToScreen = root.WorldToScreenPixels();
    context.root = &root;
    context.priority = overlay ? kOverlayUiRaycastPriority : kCameraUiRaycastPriority;
    context.out = &out;
    if (overlay) {
        context.world = {screen.x, screen.y, 0};
    } else {
        // Depth is taken along z alone, from the camera to the canvas's origin.
        const float distance = root.transform().position().z - camera->transform().position().z;
        context.world = camera->ScreenToWorldPoint({screen.x, screen.y, distance});
        context.distance = distance;
    }
    HitState state;
    state.sorting = &root;
    HitNode(root.gameObject(), state, context);
}

void UiSystem::HitNode(SceneObject& o, HitState state, HitContext& context) {
    if (!o.activeInHierarchy()) return;
    const auto& children = o.children();
    RectTransform* rt = RectTransform::Of(o);
    if (!rt) {
        for (size_t i = 0; i < children.size(); ++i) HitNode(*children[i], state, context);
        return;
    }
    const UiParts& p = rt->parts();
    // Unlike drawing, the walk goes on into such a canvas; its hits just carry its own sorting.
    if (p.canvas && p.canvas != context.root && p.canvas->overrideSorting) state.sorting = p.canvas;
    // Once a group stops blocking, everything below it does too, until a group that ignores its
    // parents blocks again.
    if (p.group) state.blocks = (p.group->ignoreParentGroups || state.blocks) && p.group->blocksRaycasts;
    // Counted across the whole tree in drawing order, so within a canvas an object drawn later
    // gets the greater depth.
    ++context.order;
    const bool wanted = p.visual && p.visual->raycastTarget && state.blocks;
    if (wanted || p.mask) {
        // Hits use the laid-out rectangle without pressed looks, so a shrinking button keeps its touch.
        Vec2 corners[4];
        CornersOf(context.worldToScreen * o.transform().localToWorld(), rt->laidOutRect(), corners);
        const Vec2 pt = context.point;
        // The clip comes from masks further up; the object's own mask is added below and limits
        // only its children.
        const bool inClip =
            !state.clipped || (pt.x >= state.clip.x && pt.y >= state.clip.y && pt.x <= state.clip.x + state.clip.w &&
                               pt.y <= state.clip.y + state.clip.h);
        if (wanted && inClip && InsideQuad(corners, pt)) {
            RaycastResult r;
            r.gameObject = &o;
            r.worldPosition = context.world;
            r.screenPosition = context.screen;
            r.casterPriority = context.priority;
            r.sortingLayer = state.sorting->sortingLayerID();
            r.sortingOrder = state.sorting->sortingOrder;
            r.depth = static_cast<float>(context.order);
            r.distance = context.distance;
            context.out->push_back(r);
        }
        if (p.mask) {
            const Box b = BoxOf(corners);
            Rect clip{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
            if (state.clipped) {
                const float x0 = std::max(clip.x, state.clip.x), y0 = std::max(clip.y, state.clip.y);
                const float x1 = std::min(clip.x + clip.w, state.clip.x + state.clip.w);
                const float y1 = std::min(clip.y + clip.h, state.clip.y + state.clip.h);
                // Edges count as inside, so an empty clip needs a negative size: 0..100 against
                // 150..200 gives x 150 and width -1, and no point is both at least 150 and at most
                // 149. Further masks only narrow it, so it stays empty.
                clip = {x0, y0, std::max(x1 - x0, -1.0f), std::max(y1 - y0, -1.0f)};  // negative: nothing passes
            }
            state.clip = clip;
            state.clipped = true;
        }
    }
    for (size_t i = 0; i < children.size(); ++i) HitNode(*children[i], state, context);
}

}  // namespace engine
