/*
 * Adds to a running value and raises its events from one call in a set order: the increase first,
 * then events for matching values, then the target, at once or after a delay.
 */
#include "VantroBase/GameUtils/Scripts/Basic/Counter.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Ref.h"

namespace VantroBase::GameUtils::Scripts {

void Counter::Fields(engine::FieldVisitor& v) {
    v("currValue", currValue);
    v("targetValue", targetValue);
    v("targetReachedDelay", targetReachedDelay);
    v("onValueIncreased", onValueIncreased);
    v("onTargetReached", onTargetReached);
    v("onValueReachedEvents", onValueReachedEvents);
    v.Method("IncreaseValueBy", [this](int value) { IncreaseValueBy(value); });
}

void Counter::RuntimeState(engine::StateWriter& w) const {
    w.Count("currValue", currValue);
    w.Count("targetValue", targetValue);
}

// A value event needs an exact match, so a step from 2 to 4 passes over an event at 3, yet still
// reaches a target of 3. Further calls at or above the target raise it again.
void Counter::IncreaseValueBy(int value) {
    engine::Ref<Counter> self(this);
    currValue += value;
    onValueIncreased.Invoke(currValue);
    // Indexed: a listener may add value events while they are raised.
    for (size_t i = 0; self && i < onValueReachedEvents.size(); ++i)
        if (onValueReachedEvents[i].value == currValue) onValueReachedEvents[i].onValueReached.Invoke();
    if (!self || currValue < targetValue) return;
    if (targetReachedDelay != 0)
        StartRoutine(RaiseTargetReachedLater(targetReachedDelay));
    else
        onTargetReached.Invoke(currValue);
}

engine::Routine Counter::RaiseTargetReachedLater(float delay) {
    // The value is read after the wait, so listeners also see increases made meanwhile.
    co_await engine::Seconds(delay);
    onTargetReached.Invoke(currValue);
}

TOBBI_REGISTER_COMPONENT(Counter);

}  // namespace VantroBase::GameUtils::Scripts
