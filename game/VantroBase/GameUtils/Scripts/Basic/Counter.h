#pragma once
// Counts up and fires events: on every increase, at given values, and at or above a target (after a
// delay when one is set). Templates wire items being placed or erased to it.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"

namespace VantroBase::GameUtils::Scripts {

struct CounterValueEvent {
    int value = 0;
    engine::ActionList<> onValueReached;

    void Fields(engine::FieldVisitor& v) {
        v("value", value);
        v("onValueReached", onValueReached);
    }
};

class Counter : public engine::Component {
public:
    TOBBI_COMPONENT(Counter)

    int currValue = 0;
    int targetValue = 3;
    float targetReachedDelay = 0;
    engine::ActionList<int> onValueIncreased;
    engine::ActionList<int> onTargetReached;
    std::vector<CounterValueEvent> onValueReachedEvents;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;

    void IncreaseValueBy(int value);

private:
    engine::Routine RaiseTargetReachedLater(float delay);
};

}  // namespace VantroBase::GameUtils::Scripts
