/*
 * Finds objects by path and creates, loads and unloads scenes. LoadSceneAsync only queues a
 * request; ProcessPendingLoads later unloads the current scenes, has the builder fill the new one
 * and then completes the operation. A separate kept scene holds objects that outlive these changes
 * and is emptied only by ShutDown.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

SceneObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (auto& r : roots_)
        if (r->name == rootName) {
            if (slash == std::string_view::npos) return r.get();
            // Several roots may share a name, so a failed search below one of them moves on to the
            // next.
            if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
    return nullptr;
}

void AsyncOperation::OnCompleted(std::function<void()> fn) const {
    if (!state_ || !fn) return;
    // A callback added after completion runs at once, inside this call, since the event will not
    // be raised for it.
    if (state_->done) {
        fn();
        return;
    }
    state_->completed.Subscribe(std::move(fn));
}

std::string SceneNameFromPath(const std::string& path) {
    size_t start = path.find_last_of('/');
    start = start == std::string::npos ? 0 : start + 1;
    std::string name = path.substr(start);
    // The longer ending is tried first: "scenes/Main.scene.json" becomes "Main", whereas ".json"
    // alone would leave "Main.scene".
    for (const char* ext : {".scene.json", ".json"}) {
        const std::string e(ext);
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) {
            name.resize(name.size() - e.size());
            break;
        }
    }
    return name;
}

SceneManager::SceneManager(Engine& engine) : engine_(engine), kept_(std::make_unique<Scene>(-1, "KeptAcrossScenes", "")) {
    kept_->loaded_ = true;
}

SceneManager::~SceneManager() { ShutDown(); }

void SceneManager::ShutDown() {
    // Objects get their destroy callbacks, but nobody is told of scene unloads.
    UnloadAll(false);
    for (auto& r : kept_->roots_) engine_.DestroySubtree(*r);
    kept_->roots_.clear();
}

void SceneManager::SetBuildList(std::vector<std::string> sceneFiles) { buildList_ = std::move(sceneFiles); }

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation::State>();
    if (!HasScene(buildIndex)) {
        log::Error("Scene " + std::to_string(buildIndex) + " is not in the build list");
        // Report completion on a later frame anyway, so that waiters do not hang.
    }
    // An index outside the build list is queued as well; processing then completes the operation
    // and leaves the loaded scenes as they are.
    pending_.Add({buildIndex, op}, engine_.time().frameCount);
    return AsyncOperation(op);
}

// Adds an empty scene beside those already loaded and makes it the active one. It has no place in
// the build list, hence the index -1.
Scene& SceneManager::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(-1, std::move(name), ""));
    Scene& s = *scenes_.back();
    s.loaded_ = true;
    active_ = &s;
    return s;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

void SceneManager::UnloadAll(bool notify) {
    // The list is taken out first, so callbacks during the unload see no loaded scenes and a scene
    // they create is not caught up in it.
    auto scenes = std::move(scenes_);
    scenes_.clear();
    active_ = nullptr;
    for (auto& s : scenes) {
        for (auto& r : s->roots_) engine_.DestroySubtree(*r);
        // Modules are told in either case; notify decides only about the sceneUnloaded event.
        for (size_t i = 0; i < engine_.modules_.size(); ++i) engine_.modules_[i]->OnSceneUnloaded(*s);
        s->loaded_ = false;
        if (notify) sceneUnloaded.Raise(*s);
        // Roots are released last, so that modules and event listeners can still reach the
        // objects.
        s->roots_.clear();
    }
}

void SceneManager::ProcessPendingLoads() {
    if (pending_.empty()) return;
    for (auto& load : pending_.TakeDue(engine_.time().frameCount)) {
        if (HasScene(load.buildIndex)) {
            UnloadAll(true);
            const std::string& path = buildList_[static_cast<size_t>(load.buildIndex)];
            scenes_.push_back(std::make_unique<Scene>(load.buildIndex, SceneNameFromPath(path), path));
            Scene& s = *scenes_.back();
            // Made active before the builder runs, so that code called during construction already
            // sees the new scene.
            active_ = &s;
            engine_.BeginConstruction();
            if (builder_) builder_(engine_, s);
            engine_.EndConstruction();
            s.loaded_ = true;
            sceneLoaded.Raise(s);
        }
        load.op->progress = 1;
        // Set before the callbacks are raised: one that calls OnCompleted again then runs its
        // function at once instead of subscribing to an event already under way.
        load.op->done = true;
        load.op->completed.Raise();
    }
}

}  // namespace engine
