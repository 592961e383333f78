#pragma once
// Scenes: a build list from index to scene file, asynchronous single-mode loads, and the scene that
// holds objects kept across scene switches.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/NextFrameRequests.h"
#include "engine/core/Object.h"

namespace engine {

class Engine;

class Scene {
public:
    Scene(int buildIndex, std::string name, std::string path) : buildIndex_(buildIndex), name_(std::move(name)), path_(std::move(path)) {}
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    bool isLoaded() const { return loaded_; }
    // Root object by name, or a descendant by a "Root/Child" path.
    SceneObject* Find(std::string_view path) const;

private:
    friend class Engine;
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;
    int buildIndex_;
    std::string name_;
    std::string path_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    bool loaded_ = false;
};

// Progress of an asynchronous operation; done on a later frame than the request.
class AsyncOperation {
public:
    struct State {
        bool done = false;
        float progress = 0;
        Event<> completed;
    };
    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<State> s) : state_(std::move(s)) {}
    bool IsDone() const { return state_ && state_->done; }
    bool Valid() const { return static_cast<bool>(state_); }
    float Progress() const { return state_ ? state_->progress : 0; }
    // Called once when the operation completes (at once when it already has).
    void OnCompleted(std::function<void()> fn) const;

private:
    std::shared_ptr<State> state_;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Build list: scene file for each build index (empty entries are allowed gaps).
    void SetBuildList(std::vector<std::string> sceneFiles);
    const std::vector<std::string>& BuildList() const { return buildList_; }
    int SceneCount() const { return static_cast<int>(buildList_.size()); }
    // Whether a scene file sits at that build index (not past the end, not a gap).
    bool HasScene(int buildIndex) const {
        return buildIndex >= 0 && buildIndex < SceneCount() && !buildList_[static_cast<size_t>(buildIndex)].empty();
    }

    // Fills a freshly created scene from its file; installed by the template loader.
    // Returns false (after logging) when the file cannot be built; the scene then stays empty.
    using SceneBuilder = std::function<bool(Engine&, Scene&)>;
    void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }

    // Single mode: every loaded scene is replaced. Completes at the start of a later frame.
    AsyncOperation LoadSceneAsync(int buildIndex);
    // A scene created in code, made the active one at once (tests, tools).
    Scene& CreateScene(std::string name);

    Scene* ActiveScene() const { return active_; }
    std::vector<Scene*> LoadedScenes() const;
    Scene& KeptScene() { return *kept_; }

    Event<Scene&> sceneLoaded;
    Event<Scene&> sceneUnloaded;

    // Frame hook: performs the loads requested before this frame.
    void ProcessPendingLoads();
    // Destroys every object of every scene, the kept ones too (the engine shutting down).
    void ShutDown();

private:
    struct PendingLoad {
        int buildIndex;
        std::shared_ptr<AsyncOperation::State> op;
    };
    void UnloadAll(bool notify);
    Engine& engine_;
    std::vector<std::string> buildList_;
    SceneBuilder builder_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> kept_;
    Scene* active_ = nullptr;
    NextFrameRequests<PendingLoad> pending_;
};

std::string SceneNameFromPath(const std::string& path);

}  // namespace engine
