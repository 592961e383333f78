#pragma once
// Base of components that keep one static instance: the most recently created one.
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

template <class T>
class SingletonComponent : public engine::Component {
public:
    static inline T* Instance = nullptr;

    engine::Transform* Transform = nullptr;

    void OnCreate() override {
        Instance = static_cast<T*>(this);
        Transform = &transform();
    }
    void OnDestroy() override {
        // Whichever instance goes, the slot empties.
        Instance = nullptr;
    }

    using engine::Component::Invoke;
    // Calls `action` after `delay` seconds of game time.
    engine::RoutineHandle Invoke(std::function<void()> action, float delay) {
        return StartRoutine(InvokeCoroutine(std::move(action), delay));
    }
    engine::Routine InvokeCoroutine(std::function<void()> action, float delay) {
        co_await engine::Seconds(delay);
        if (action) action();
    }
};
