/*
 * Scrolls a content rectangle behind a view by changing the content's anchored position. Bounds
 * are measured in the view's own space, and one correction, the shift that brings the content back
 * to its limits, serves both dragging and the motion between drags. A drag records where pointer
 * and content started and places the content from that pair, while the late update measures the
 * speed; on release, that speed drives a glide or a spring. The late update also runs layout first
 * when it is stale, and reports a changed normalized position to listeners.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(ScrollRect);

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Pulled past an end, the content follows less and less, never more than half the view.
float Resist(float overshoot, float viewSize) {
    // The floor of 1 on the view size keeps the division below finite for an empty view. With a
    // view of 200 the reach is 100, so a pull of 100 shows as about 63 and no pull shows more than
    // 100; the sign of the pull is kept.
    const float reach = std::max(viewSize, 1.0f) * 0.5f;
    return std::copysign(reach * (1 - std::exp(-std::fabs(overshoot) / reach)), overshoot);
}

// A critically damped spring towards `target` (exact for any step length); it has nearly settled
// after `time` seconds.
float Spring(float current, float target, float& velocity, float time, float dt) {
    // Starting from rest, (1 + 4) * exp(-4), about 9%, of the offset is left after `time` seconds:
    // an offset of 100 is down to about 9. The floor keeps a zero time from dividing by zero.
    const float omega = 4.0f / std::max(time, 1e-3f);
    const float offset = current - target;
    const float decay = std::exp(-omega * dt);
    const float drive = (velocity + omega * offset) * dt;
    // The velocity must be updated from the same drive as the position, and before the decay is
    // applied to either, for the result to be exact at any step length.
    velocity = (velocity - omega * drive) * decay;
    return target + (offset + drive) * decay;
}

}  // namespace

void ScrollRect::Fields(FieldVisitor& v) {
    v("content", content);
    v("viewport", viewport);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("movementType", movementType);
    v("elasticity", elasticity);
    v("inertia", inertia);
    v("decelerationRate", decelerationRate);
    v("onValueChanged", onValueChanged);
}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return RectTransform::Of(gameObject());
}

Rect ScrollRect::ViewRect() const {
    const RectTransform* v = View();
    return v ? v->rect() : Rect{};
}

// Takes the content's four corners into the view's local space and boxes them, so a scaled or
// rotated content is still measured in the units of ViewRect. It returns false, leaving `out`
// untouched, when the content or the view is missing.
bool ScrollRect::ContentBounds(Bounds2& out) const {
    const RectTransform* c = content.get();
    const RectTransform* v = View();
    if (!c || !v) return false;
    const Mat4 toView = v->transform().worldToLocal() * c->transform().localToWorld();
    const Rect r = c->rect();
    const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = toView.MultiplyPoint(Vec3{corners[i].x, corners[i].y, 0}).xy();
        if (i == 0) out = {p, p};
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    return true;
}

// Returns the shift that would bring the content back within its limits if it were first moved by
// `delta`; zero means that it is in place, that the axis is off or that movement is unrestricted.
// With a view of 0..100 and content at -20..180, a delta of 30 gives 10..210, which leaves a gap
// of 10 at the low end, so the result is -10.
Vec2 ScrollRect::Overshoot(Vec2 delta) const {
    Bounds2 b;
    if (movementType == ScrollMovement::Unrestricted || !ContentBounds(b)) return {};
    const Rect view = ViewRect();
    const Vec2 viewMin{view.x, view.y}, viewMax{view.x + view.w, view.y + view.h};
    Vec2 result;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float lo = At(b.min, axis) + At(delta, axis), hi = At(b.max, axis) + At(delta, axis);
        const float viewSize = At(viewMax, axis) - At(viewMin, axis);
        if (hi - lo < viewSize) {
            // Content shorter than the view rests at the side its pivot names.
            const float spare = viewSize - (hi - lo);
            // ContentBounds succeeded, so `content` is set here. Widening the span to exactly the
            // view's length makes the tests below pin it to one place: content 60 long in a view
            // of 100 with pivot 1 has its low end lowered by 40, and so rests against the high
            // side.
            const float pivot = At(content->pivot, axis);
            lo -= spare * pivot;
            hi += spare * (1 - pivot);
        }
        if (lo > At(viewMin, axis))
            At(result, axis) = At(viewMin, axis) - lo;
        else if (hi < At(viewMax, axis))
            At(result, axis) = At(viewMax, axis) - hi;
    }
    return result;
}

void ScrollRect::SetContentPosition(Vec2 p) {
    // Writing only on a real change avoids needless calls to SetAnchoredPosition from the
    // per-frame update.
    if (RectTransform* c = content.get(); c && c->anchoredPosition != p) c->SetAnchoredPosition(p);
}

bool ScrollRect::PointerInContentSpace(Vec2 screen, Vec2& out) const {
    const RectTransform* c = content.get();
    if (!c) return false;
    // The anchored position moves within the parent, so the pointer is read in the parent's space,
    // where a difference of two points can be added to that position directly. The parent also
    // stays still while the content scrolls.
    const SceneObject* parent = c->gameObject().parentObject();
    const RectTransform* space = parent ? RectTransform::Of(*parent) : nullptr;
    if (!space) space = View();
    const auto local = space ? space->ScreenToLocal(screen) : std::nullopt;
    if (!local) return false;
    out = *local;
    return true;
}

// --- dragging ---------------------------------------------------------------------------------------------

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    Vec2 local;
    // From where the finger first touched, so the content stays under it.
    if (!PointerInContentSpace(e.pressPosition, local)) return;
    pointerStart_ = local;
    contentStart_ = content->anchoredPosition;
    // Taking hold of the content stops any glide still running.
    velocity_ = {};
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    Vec2 local;
    if (!dragging_ || !c || !PointerInContentSpace(e.position, local)) return;
    // Placed from the start of the drag and not step by step, so rounding and the resistance below
    // don't build up from event to event.
    Vec2 p = contentStart_ + (local - pointerStart_);
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    // Overshoot measures from where the content stands now, so it needs the move from there and
    // not the absolute position.
    const Vec2 over = Overshoot(p - c->anchoredPosition);
    if (movementType == ScrollMovement::Clamped) {
        p += over;
    } else if (movementType == ScrollMovement::Elastic) {
        const Rect view = ViewRect();
        // Adding `over` alone would stop at the end; taking off the resisted part leaves the
        // content that far beyond it. Pulled 100 past the end of a 200 view, `over` is -100 and p
        // changes by -100 + 63, which leaves it 63 past.
        if (over.x != 0) p.x += over.x - Resist(over.x, view.w);
        if (over.y != 0) p.y += over.y - Resist(over.y, view.h);
    }
    SetContentPosition(p);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

// --- between drags ----------------------------------------------------------------------------------------

void ScrollRect::OnLateUpdate() {
    RectTransform* c = content.get();
    const float dt = engine().time().unscaledDeltaTime;
    // A zero step would divide by zero in the drag speed below; written this way, the test turns
    // away NaN too.
    if (!c || !(dt > 0)) return;
    // Sizes and places as they stand after this frame's updates and tweens.
    if (auto* ui = engine().GetModule<UiSystem>()) ui->EnsureLayout();
    Vec2 p = c->anchoredPosition;
    if (!dragging_) {
        const Vec2 over = Overshoot({});
        if (over != Vec2{} || velocity_ != Vec2{}) {
            for (int axis = 0; axis < 2; ++axis) {
                float& v = At(velocity_, axis);
                float& at = At(p, axis);
                if (!(axis == 0 ? horizontal : vertical)) {
                    v = 0;
                } else if (movementType == ScrollMovement::Elastic && At(over, axis) != 0) {
                    const float target = at + At(over, axis);
                    at = Spring(at, target, v, elasticity, dt);
                    if (std::fabs(at - target) < 0.01f && std::fabs(v) < 1) {
                        at = target;
                        v = 0;
                    }
                } else if (inertia) {
                    // The rate is the share of speed kept per second, whatever the frame rate:
                    // with 0.25, half the speed is left after half a second.
                    v *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                    if (std::fabs(v) < 1) v = 0;
                    at += v * dt;
                } else {
                    v = 0;
                }
            }
            // Applied after the glide step, so the content stops at the end within the same frame.
            if (movementType == ScrollMovement::Clamped) p += Overshoot(p - c->anchoredPosition);
            SetContentPosition(p);
        }
    } else if (inertia) {
        // The finger's speed, smoothed over a few frames, becomes the glide on release.
        const Vec2 now = (p - lastPosition_) / dt;
        // The weight of the newest sample grows with the frame time, about 1/6 at 60 frames a
        // second, and is capped at 1 so that a long frame can't overshoot.
        velocity_ = Vec2::Lerp(velocity_, now, std::min(dt * 10, 1.0f));
    }
    // Kept up to date outside drags too, so the first frame of a drag measures only that frame's
    // movement.
    lastPosition_ = c->anchoredPosition;
    const Vec2 n = normalizedPosition();
    // Compared once per frame, so listeners also hear of changes made by layout or by the setters,
    // and several changes within one frame give one call.
    if (n != lastNormalized_) {
        lastNormalized_ = n;
        onValueChanged.Invoke(n);
    }
}

// --- positions --------------------------------------------------------------------------------------------

Vec2 ScrollRect::normalizedPosition() const {
    // On each axis, 0 lines up the low ends of content and view and 1 the high ends. A view of
    // 0..100 over content at -50..250 hides 200, which gives 50 / 200 = 0.25. An axis with nothing
    // hidden reports 0.
    Bounds2 b;
    if (!ContentBounds(b)) return {};
    const Rect view = ViewRect();
    const Vec2 viewMin{view.x, view.y};
    const Vec2 hidden{(b.max.x - b.min.x) - view.w, (b.max.y - b.min.y) - view.h};
    Vec2 n;
    for (int axis = 0; axis < 2; ++axis)
        if (At(hidden, axis) > 0) At(n, axis) = (At(viewMin, axis) - At(b.min, axis)) / At(hidden, axis);
    return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
    RectTransform* c = content.get();
    Bounds2 b;
    if (!c || !ContentBounds(b)) return;
    const Rect view = ViewRect();
    const Vec2 viewMin{view.x, view.y};
    const Vec2 hidden{(b.max.x - b.min.x) - view.w, (b.max.y - b.min.y) - view.h};
    Vec2 p = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(At(hidden, axis) > 0)) continue;
        const float wantedMin = At(viewMin, axis) - At(n, axis) * At(hidden, axis);
        // The inverse of normalizedPosition: 0.25 with 200 hidden wants the content's low end 50
        // below the view's, and the position moves by the difference. Values outside 0..1 are not
        // clamped here, and an axis with nothing hidden stays as it is.
        At(p, axis) += wantedMin - At(b.min, axis);
        // Otherwise a running glide would carry the content away from the place just set.
        At(velocity_, axis) = 0;
    }
    SetContentPosition(p);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

}  // namespace engine
