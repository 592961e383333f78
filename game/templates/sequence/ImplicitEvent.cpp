/*
 * Raises events that are wired up as data: on request, after a delay counted from the component's
 * start, or several in list order. The delayed kind shares the plain one's event and Invoke and
 * adds only the wait.
 */
#include "templates/sequence/ImplicitEvent.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Routine.h"

namespace VantroBase::Core::Scripts {

void ImplicitEvent::Fields(engine::FieldVisitor& v) {
    v("event", event);
    v.Method("Invoke", [this] { Invoke(); });
}

void DelayedEvent::Fields(engine::FieldVisitor& v) {
    ImplicitEvent::Fields(v);
    v("delayInSeconds", delayInSeconds);
}

void DelayedEvent::OnStart() {
    // The component and the delay go in as parameters because a coroutine keeps copies of those;
    // captures would vanish with the temporary lambda while the routine still waits.
    StartRoutine([](DelayedEvent* self, float delay) -> engine::Routine {
        co_await engine::Seconds(delay);
        self->Invoke();
    }(this, delayInSeconds));
}

void EventSequence::Fields(engine::FieldVisitor& v) {
    v("events", events);
    v.Method("InvokeEventSequence", [this] { InvokeEventSequence(); });
}

void EventSequence::InvokeEventSequence() {
    // By index: a callback may change the list.
    for (size_t i = 0; i < events.size(); ++i) events[i].Invoke();
}

}  // namespace VantroBase::Core::Scripts

using VantroBase::Core::Scripts::DelayedEvent;
using VantroBase::Core::Scripts::EventSequence;
using VantroBase::Core::Scripts::ImplicitEvent;
TOBBI_REGISTER_COMPONENT(ImplicitEvent);
TOBBI_REGISTER_COMPONENT(DelayedEvent, ImplicitEvent);
TOBBI_REGISTER_COMPONENT(EventSequence);
