/*
 * Keeps one live component per type T, made on demand or adopted from a scene.
 */
#pragma once
// A singleton that is created on first use and survives scene switches.
#include <string>

#include "app/Log.h"
#include "engine/core/Engine.h"

// T must be the deriving class itself, since OnCreate casts `this` to T.
template <class T>
class PersistentSingletonComponent : public engine::Component {
public:
    static T* Instance() {
        if (instance_ && instance_->Alive()) return instance_;
        engine::Engine& e = engine::Engine::Current();
        engine::log::Info(std::string("Creating singleton instance of ") + T::StaticTypeName());
        engine::SceneObject* o = e.CreateObject(T::StaticTypeName());
        T* t = o->AddComponent<T>();
        e.KeepAcrossScenes(o);
        return t;
    }

    // This is where the shared pointer is set, for created and scene-placed components alike. A
    // second live copy destroys its whole object, along with whatever else sits on it.
    void OnCreate() override {
        if (instance_ && instance_ != this && instance_->Alive()) {
            engine().Destroy(&gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
        engine().KeepAcrossScenes(&gameObject());
    }
    void OnDestroy() override {
        // A rejected copy also passes through here and must not clear the pointer to the one in
        // charge.
        if (instance_ == this) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};
