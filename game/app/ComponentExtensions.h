#pragma once
// Delayed and conditional calls on a component's routines.
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

struct ComponentExtensions {
    // Calls `action` (when set) after `delay` seconds of game time, on a routine of `mb`.
    static engine::RoutineHandle Invoke(engine::Component* mb, std::function<void()> action, float delay) {
        return mb->StartRoutine(InvokeRoutine(std::move(action), delay));
    }
    static engine::Routine InvokeRoutine(std::function<void()> action, float delay) {
        co_await engine::Seconds(delay);
        if (action) action();
    }
    // Calls `action` once `func()` holds: tested once per frame, first on the frame it starts.
    static engine::RoutineHandle WaitUntilAndInvoke(engine::Component* behaviour, std::function<bool()> func,
                                                    std::function<void()> action) {
        return behaviour->StartRoutine(_WaitForAndInvoke(std::move(func), std::move(action)));
    }
    static engine::Routine _WaitForAndInvoke(std::function<bool()> func, std::function<void()> action) {
        engine::Until wait(std::move(func));  // named: see the note on temporaries in Routine.h
        co_await wait;
        if (action) action();
    }
};
