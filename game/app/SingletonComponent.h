#pragma once
// Base of components that keep one static instance: the most recently created one still alive.
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

template <class T>
class SingletonComponent : public engine::Component {
public:
    static inline T* Instance = nullptr;

    engine::Transform* Transform = nullptr;

    void OnCreate() override {
        std::erase_if(created_, [](const engine::Ref<T>& r) { return !r; });
        created_.emplace_back(static_cast<T*>(this));
        Instance = static_cast<T*>(this);
        Transform = &transform();
    }
    void OnDestroy() override {
        T* self = static_cast<T*>(this);
        std::erase_if(created_, [self](const engine::Ref<T>& r) { return !r || r.get() == self; });
        // Only the holder gives the slot up, and it goes back to the newest earlier instance still
        // there: a copy that comes and goes (the start-up scene loaded again) leaves the first one.
        if (Instance == self) Instance = created_.empty() ? nullptr : created_.back().get();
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

private:
    // Every live instance in creation order; references turn empty when theirs is freed.
    static inline std::vector<engine::Ref<T>> created_;
};
