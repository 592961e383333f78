/*
 * Works out a rectangle from its parent's rectangle, anchors, pivot, position and size, and keeps
 * the Transform in step with it. Place does the arithmetic and WriteTransform stores the result in
 * the Transform and in laidOut_. Sync builds on the parent's stored laidOut_, so parents must be
 * synced before children; the setters use SyncNow, which works the parent out afresh. A root
 * canvas outside world space supplies its own rectangle instead. The last methods turn the result
 * into world and screen positions.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(RectTransform);

RectTransform& RectTransform::Require(SceneObject& object) {
    if (auto* r = RectTransform::Of(object)) return *r;
    return *object.AddComponent<RectTransform>();
}

void RectTransform::Fields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
}

// --- placement ---------------------------------------------------------------------------------------

RectTransform::Placement RectTransform::Place(Rect parentRect) const {
    const Vec2 lo{parentRect.x + anchorMin.x * parentRect.w, parentRect.y + anchorMin.y * parentRect.h};
    const Vec2 hi{parentRect.x + anchorMax.x * parentRect.w, parentRect.y + anchorMax.y * parentRect.h};
    const Vec2 span = hi - lo;
    const Vec2 size = span + sizeDelta;
    Placement p;
    // The reference point is in the parent's space, while rect is in our own with the pivot at 0.
    // For a parent 200 wide starting at -100, anchors 0.25 to 0.75 span -50 to 50; a sizeDelta of
    // 20 makes the width 120, and a pivot of 0.5 gives reference 0 and a rect from -60.
    p.reference = {lo.x + span.x * pivot.x, lo.y + span.y * pivot.y};
    p.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return p;
}

RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = gameObject().parentObject();
    return parent ? RectTransform::Of(*parent) : nullptr;
}

bool RectTransform::DrivenByCanvas() const {
    return parts_.canvas && parts_.canvas->renderMode != RenderMode::WorldSpace && parts_.canvas->isRootCanvas();
}

Rect RectTransform::rect() const {
    // Worked out from the fields up the whole parent chain, so it is right straight after a field
    // changes, when laidOut_ may be behind.
    if (DrivenByCanvas()) return parts_.canvas->RootRect(pivot);
    const RectTransform* parent = ParentRect();
    return Place(parent ? parent->rect() : Rect{}).rect;
}

void RectTransform::WriteTransform(const Placement& placement, bool adopt) {
    Transform& t = transform();
    const Vec3 current = t.localPosition();
    // If the Transform is no longer where we last put it, that move is turned into
    // anchoredPosition: at reference 10, a Transform moved to 35 gives 25. Before the first write
    // there is nothing to compare with, so the fields win.
    if (adopt && hasWritten_ && (current.x != written_.x || current.y != written_.y))
        anchoredPosition = Vec2{current.x, current.y} - placement.reference;  // someone moved the Transform
    const Vec2 local = placement.reference + anchoredPosition;
    // Skips the call when nothing moved, and leaves z as it is.
    if (current.x != local.x || current.y != local.y) t.SetLocalPosition({local.x, local.y, current.z});
    // Remembered so that the next adopting pass can tell our own write from someone else's.
    written_ = local;
    hasWritten_ = true;
    laidOut_ = placement.rect;
}

void RectTransform::Sync() {
    if (DrivenByCanvas()) {
        parts_.canvas->DriveTransform();
        laidOut_ = parts_.canvas->RootRect(pivot);
        return;
    }
    const RectTransform* parent = ParentRect();
    if (!parent) {
        // A rectangle with no rectangle above (a world-space canvas): its Transform is its own.
        laidOut_ = Place(Rect{}).rect;
        return;
    }
    // Adopts outside moves, so code that moves the Transform directly is not overruled by the
    // layout.
    WriteTransform(Place(parent->laidOut_), true);
}

void RectTransform::SyncNow() {
    if (DrivenByCanvas()) {
        laidOut_ = parts_.canvas->RootRect(pivot);
        return;
    }
    const RectTransform* parent = ParentRect();
    if (!parent) {
        laidOut_ = Place(Rect{}).rect;
        return;
    }
    // Does not adopt: the field just set wins over a Transform moved since the last write.
    // Children are not updated here and keep their stored laidOut_ until their own sync.
    WriteTransform(Place(parent->rect()), false);
}

// --- setters -------------------------------------------------------------------------------------------

void RectTransform::SetAnchoredPosition(Vec2 p) {
    anchoredPosition = p;
    SyncNow();
}

void RectTransform::SetSizeDelta(Vec2 size) {
    sizeDelta = size;
    SyncNow();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    SyncNow();
}

void RectTransform::SetPivot(Vec2 p) {
    // The position and size fields stay, so the rectangle shifts: going from 0 to 0.5 with a
    // sizeDelta of 100 moves its left edge 50 to the left.
    pivot = p;
    SyncNow();
}

Vec2 RectTransform::offsetMin() const {
    // The bottom-left corner measured from the anchorMin point: position 10, sizeDelta 40 and
    // pivot 0.5 give -10, and offsetMax gives 30 from anchorMax.
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 offset) {
    // The bottom-left corner moves; the top-right one stays.
    const Vec2 d = offset - offsetMin();
    sizeDelta -= d;
    // The pivot has to move with the new size to hold the other corner: raising the offset by 10
    // at pivot 0.5 takes 10 off the size and adds 5 to the position, so offsetMax stays put.
    anchoredPosition += Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
    SyncNow();
}

void RectTransform::SetOffsetMax(Vec2 offset) {
    const Vec2 d = offset - offsetMax();
    sizeDelta += d;
    // The same balance for the opposite corner: the position moves by the pivot's share of the
    // growth, which leaves offsetMin unchanged.
    anchoredPosition += Vec2{d.x * pivot.x, d.y * pivot.y};
    SyncNow();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float length) {
    const RectTransform* parent = ParentRect();
    // The anchors' span is taken off because Place adds it again; with no parent rectangle,
    // sizeDelta is the full length.
    const Rect pr = parent ? parent->rect() : Rect{};
    if (axis == Axis::Horizontal)
        sizeDelta.x = length - pr.w * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = length - pr.h * (anchorMax.y - anchorMin.y);
    SyncNow();
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
    SyncNow();
}

// --- where it is ---------------------------------------------------------------------------------------

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    // Bottom-left, top-left, top-right, bottom-right; ScreenCorners keeps this order.
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.h, 0}),
            t.TransformPoint({r.x + r.w, r.y + r.h, 0}), t.TransformPoint({r.x + r.w, r.y, 0})};
}

std::optional<std::array<Vec2, 4>> RectTransform::ScreenCorners() const {
    const Canvas* c = canvas();
    if (!c || !gameObject().activeInHierarchy()) return std::nullopt;
    const Mat4 toScreen = c->WorldToScreenPixels();
    const auto world = WorldCorners();
    std::array<Vec2, 4> out;
    const float h = static_cast<float>(Screen::height);
    for (size_t i = 0; i < 4; ++i) {
        const Vec3 p = toScreen.MultiplyPoint(world[i]);
        // Flips y to count down from the top of the screen. Layout is not brought up to date here,
        // as it is in ScreenRect.
        out[i] = {p.x, h - p.y};
    }
    return out;
}

std::optional<Rect> RectTransform::ScreenRect() const {
    if (!gameObject().activeInHierarchy()) return std::nullopt;
    // Pending layout has to run before the corners are read, or they could be out of date.
    if (auto* ui = engine().GetModule<UiSystem>()) ui->EnsureLayout();
    const auto corners = ScreenCorners();
    if (!corners) return std::nullopt;
    const float h = static_cast<float>(Screen::height);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2 c : *corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        // Undoes the flip in ScreenCorners, so this box has y up with its origin at the bottom.
        // Taking the extremes of the four corners makes it enclose a rotated rectangle too.
        y0 = std::min(y0, h - c.y);
        y1 = std::max(y1, h - c.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

std::optional<Vec2> RectTransform::ScreenToLocal(Vec2 screen) const {
    const Canvas* c = canvas();
    if (!c) return std::nullopt;
    const Mat4 toScreen = c->WorldToScreenPixels() * transform().localToWorld();
    // Expects y counted from the top, as ScreenCorners gives it, and flips it back before
    // inverting the path from local to screen.
    const Vec3 p = toScreen.InverseAffine().MultiplyPoint({screen.x, static_cast<float>(Screen::height) - screen.y, 0});
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;  // squashed to nothing
    return p.xy();
}

Canvas* RectTransform::canvas() const {
    // The nearest canvas wins, starting with the one on this object, so a nested canvas hides
    // those above it.
    for (const SceneObject* o = &gameObject(); o; o = o->parentObject())
        if (const auto* r = RectTransform::Of(*o); r && r->parts_.canvas) return r->parts_.canvas;
    return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* c = canvas();
    return c ? c->rootCanvas() : nullptr;
}

}  // namespace engine
