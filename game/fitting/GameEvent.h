#pragma once
// Raises its list of callbacks on request: a target for animation events and buttons.
#include "engine/content/Fields.h"
#include "engine/core/Object.h"

class GameEvent final : public engine::Component {
public:
    TOBBI_COMPONENT(GameEvent)
    engine::ActionList<> Event;
    void InvokeGameEvent() { Event.Invoke(); }
    void Fields(engine::FieldVisitor& v) override {
        v("Event", Event);
        v.Method("InvokeGameEvent", [this] { InvokeGameEvent(); });
    }
};
