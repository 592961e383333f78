#pragma once
// The engine: scene objects, the frame loop and its fixed order, and the services components reach.
//
// Frame order: input -> pending loads -> OnStart of components enabled since the last frame ->
// physics steps (OnFixedUpdate, physics, contacts) -> OnUpdate -> timed calls and routines ->
// tweens -> OnLateUpdate -> render -> end-of-frame routines -> destruction of objects marked.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class RoutineScheduler;

// A subsystem that takes part in the frame at fixed points (physics, tweens, input, rendering...).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void OnFrameBegin() {}       // input, load completions
    virtual void OnPhysicsStep() {}      // after OnFixedUpdate of each step
    virtual void OnAfterRoutines() {}    // tweens
    virtual void OnRender() {}           // draw the frame
    virtual void OnFrameEnd() {}         // after end-of-frame routines, before destruction
    virtual void OnObjectDestroyed(SceneObject&) {}
    virtual void OnSceneUnloaded(Scene&) {}
};

struct EngineConfig {
    uint32_t seed = 12345;
    bool headless = true;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine (there is one per process at a time).
    static Engine& Current();
    static bool HasCurrent();

    const EngineConfig& config() const { return config_; }
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return *routines_; }

    // Runs one frame of `dt` seconds of unscaled time.
    void Step(double dt);
    // Steps frames of `frameDt` until `seconds` have passed.
    void Advance(double seconds, double frameDt = 1.0 / 60.0);
    bool InEndOfFramePhase() const { return inEndOfFrame_; }

    // Ending the run. The host turns the desktop's close request (the window's close button,
    // Alt+F4, the session) into RequestClose. Without a handler that quits at once; an app that
    // takes requests over with a handler hears of them at the start of the next frame (several
    // before then count as one) and calls Quit when it agrees.
    void RequestClose();
    void SetCloseRequestHandler(std::function<void()> handler) { closeRequestHandler_ = std::move(handler); }
    bool HasCloseRequestHandler() const { return static_cast<bool>(closeRequestHandler_); }
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Objects. A new object goes into the parent's scene, or the active scene.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Marks the object (and its children) for destruction at the end of this frame, or of the first
    // frame at or after `delay` seconds of game time.
    void Destroy(SceneObject* object, float delay = 0);
    void Destroy(Component* component);
    // Moves a root object (or the root of its tree) into the scene kept across switches.
    void KeepAcrossScenes(SceneObject* object);
    // Every object of every loaded scene, depth first (the kept scene first).
    template <class F>
    void ForEachObject(F&& fn);
    size_t LiveObjectCount() const { return liveObjects_; }

    // Modules, stepped in the order they were added.
    void AddModule(EngineModule* module);
    // Adds a module the engine owns; it is destroyed with the engine, after every scene.
    template <class T>
    T& OwnModule(std::unique_ptr<T> module) {
        T& ref = *module;
        AddModule(module.get());
        ownedModules_.push_back(std::move(module));
        return ref;
    }
    // The owned module of type T, created with `T(Engine&)` on first use.
    template <class T>
    T& Module() {
        if (T* m = GetModule<T>()) return *m;
        return OwnModule(std::make_unique<T>(*this));
    }
    void RemoveModule(EngineModule* module);
    template <class T>
    T* GetModule() const {
        for (auto* m : modules_)
            if (auto* t = dynamic_cast<T*>(m)) return t;
        return nullptr;
    }

    // While > 0, new components wait with OnCreate/OnEnable until construction ends
    // (template instantiation fills every field before anything wakes up).
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();

    // Internal hooks used by SceneObject and Component.
    void OnComponentAttached(Component& c);
    void OnActiveChanged(SceneObject& o, bool nowActive);
    void OnComponentEnabledChanged(Component& c);
    void DestroyNow(std::unique_ptr<SceneObject> object);
    void DestroySubtree(SceneObject& object);
    Scene* DefaultSceneForNewObjects();
    void ObjectCreated() { ++liveObjects_; }
    void ObjectFreed() { --liveObjects_; }

private:
    void RunStarts();
    void RunFixedSteps(float dt);
    template <class F>
    void RunList(std::vector<Component*>& list, F&& call);
    void ProcessDestroys();
    void Wake(Component& c);
    void EnableIfReady(Component& c);
    void DisableIfEnabled(Component& c);
    void Unlist(Component& c);
    void FreeObject(SceneObject& o);
    friend class SceneManager;

    EngineConfig config_;
    TimeState time_;
    Random random_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::vector<EngineModule*> modules_;
    std::vector<std::unique_ptr<EngineModule>> ownedModules_;

    std::vector<Component*> updateList_, fixedList_, lateList_;
    std::vector<Component*> pendingStart_, startingNow_;
    std::vector<Component*> pendingWake_;
    struct DelayedDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double at;
    };
    std::vector<DelayedDestroy> destroyQueue_;
    std::vector<DelayedDestroy> destroyNow_;
    double fixedAccumulator_ = 0;
    size_t liveObjects_ = 0;
    int constructionDepth_ = 0;
    bool inEndOfFrame_ = false;
    bool listsDirty_ = false;
    std::function<void()> closeRequestHandler_;
    bool closeRequested_ = false;
    bool quitRequested_ = false;
};

template <class F>
void ForEachObjectIn(SceneObject& o, F& fn) {
    fn(o);
    for (size_t i = 0; i < o.children().size(); ++i) ForEachObjectIn(*o.children()[i], fn);
}

template <class F>
void Engine::ForEachObject(F&& fn) {
    for (auto& r : scenes_->KeptScene().roots()) ForEachObjectIn(*r, fn);
    for (Scene* s : scenes_->LoadedScenes())
        for (auto& r : s->roots()) ForEachObjectIn(*r, fn);
}

}  // namespace engine
