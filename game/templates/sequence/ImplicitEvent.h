#pragma once
// Small event components that templates wire to animations and buttons: an event raised on request,
// the same event raised a while after the first frame, and a list of events raised in order.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"

namespace VantroBase::Core::Scripts {

class ImplicitEvent : public engine::Component {
public:
    TOBBI_COMPONENT(ImplicitEvent)
    engine::ActionList<> event;
    void Fields(engine::FieldVisitor& v) override;
    void Invoke() { event.Invoke(); }
};

class DelayedEvent : public ImplicitEvent {
public:
    TOBBI_COMPONENT(DelayedEvent)
    float delayInSeconds = 0;
    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
};

class EventSequence : public engine::Component {
public:
    TOBBI_COMPONENT(EventSequence)
    std::vector<engine::ActionList<>> events;
    void Fields(engine::FieldVisitor& v) override;
    void InvokeEventSequence();
};

}  // namespace VantroBase::Core::Scripts
