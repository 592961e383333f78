/*
 * Counts how long the draggable's collider overlaps that of the container OnDrag last picked.
 * OnDrag sets the target and zeroes the count, OnUpdate adds frame time, and at the limit it
 * raises OnTimerEnd and then the container's own event. A _hoverCollider equal to _selfCollider
 * stands for no target.
 */
#include "VantroBase/GameUtils/Scripts/Basic/TimerHoverAction.h"

#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/ColliderUtil.h"

namespace VantroBase::GameUtils::Scripts::Basic::HoverActions {

void TimerHoverAction::Fields(engine::FieldVisitor& v) {
    v("TimeInSeconds", TimeInSeconds);
    v("AutoResetPosition", AutoResetPosition);
    v("OnTimerEnd", OnTimerEnd);
}

void TimerHoverAction::RuntimeState(engine::StateWriter& w) const {
    w.Number("timeElapsed", _timeElapsed);
    w.Flag("hovering", IsHovering());
}

void TimerHoverAction::OnStart() {
    _draggable = GetComponent<Draggable>();
    _selfCollider = _draggable ? _draggable->InteractionCollider() : nullptr;
    _hoverCollider = _selfCollider;
}

void TimerHoverAction::OnDrag(Draggable&, Container& container) {
    engine::Collider2D* theirs = container.InteractionCollider();
    // Repeated calls for the same target must leave the count alone, or a steady drag would keep
    // starting it again.
    if (!theirs || theirs == _hoverCollider.get()) return;
    _timeElapsed = 0;
    _hoverCollider = theirs;
    _hoverEntity = &container;
}

void TimerHoverAction::OnUpdate() {
    if (!IsHovering()) return;
    engine::Collider2D* self = _selfCollider.get();
    engine::Collider2D* other = _hoverCollider.get();
    if (!self || !other) {
        _hoverCollider = _selfCollider;
        return;
    }
    // Parting zeroes the count but keeps the target, so a new overlap counts from the start
    // without another OnDrag.
    if (!engine::IsOverlapping(*self, *other)) {
        _timeElapsed = 0;
        return;
    }
    _timeElapsed += engine().time().deltaTime;
    // With a limit of 1 and frames of 0.25 s, the fourth overlapping frame in a row brings the
    // count to 1 and fires.
    if (_timeElapsed < TimeInSeconds) return;
    engine::Ref<Container> hovered = _hoverEntity;
    // Target dropped before the listeners run, so this count fires once; a later OnDrag over the
    // same container begins a new one.
    _hoverCollider = _selfCollider;
    engine::Ref<TimerHoverAction> alive(this);
    OnTimerEnd.Invoke();
    // Listeners of the first event may destroy this action or the container; the second event then
    // stays unraised.
    if (alive && hovered) hovered->OnHoverInteractionEvent.Invoke();
}

void TimerHoverAction::OnPointerUp(Draggable& draggable, Container*) {
    if (AutoResetPosition) draggable.ResetPosition(Draggable::ObjectResetType::ResetPosition, 0.5f);
}

TOBBI_REGISTER_COMPONENT(TimerHoverAction, HoverAction);

}  // namespace VantroBase::GameUtils::Scripts::Basic::HoverActions
