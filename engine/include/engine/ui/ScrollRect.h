#pragma once
// A scroll view: dragging moves `content` inside `viewport` (the scroll view's own rectangle when
// empty). Elastic ends let the content be pulled past them with growing resistance and spring
// back on release; a flick keeps it gliding, slowing down by `decelerationRate` each second.
// Taps on buttons inside still click: only a drag (past the event system's threshold) scrolls.
//
// The content's anchoredPosition is the scroll position: set it (or tween it) directly, or use
// normalizedPosition.
#include "engine/content/Fields.h"
#include "engine/input/PointerEvents.h"
#include "engine/core/Ref.h"

namespace engine {

class RectTransform;

enum class ScrollMovement { Elastic, Clamped, Unrestricted };

class ScrollRect final : public Component, public BeginDragListener, public DragListener, public EndDragListener {
public:
    TOBBI_COMPONENT(ScrollRect)

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    float elasticity = 0.1f;  // seconds the spring back roughly takes
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after a second
    ActionList<Vec2> onValueChanged;  // the normalized position, whenever the content moved

    // 0..1 on each axis: 0 shows the left / bottom end, 1 the right / top end.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    Vec2 velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    void Fields(FieldVisitor& v) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds2 {
        Vec2 min, max;
    };
    RectTransform* View() const;
    // The view and the content's box, both in the view's space.
    Rect ViewRect() const;
    bool ContentBounds(Bounds2& out) const;
    // How far the content must move to cover the view again, were it moved by `delta` first.
    Vec2 Overshoot(Vec2 delta) const;
    void SetContentPosition(Vec2 p);
    bool PointerInContentSpace(Vec2 screen, Vec2& out) const;

    Vec2 velocity_{};
    Vec2 pointerStart_{};
    Vec2 contentStart_{};
    Vec2 lastPosition_{};
    Vec2 lastNormalized_{-1, -1};
    bool dragging_ = false;
};

}  // namespace engine
