/*
 * Runs the frame loop and the lifecycle of objects and components. Step advances the clocks, then
 * calls modules, starts, fixed steps, updates and routines in a fixed order, and ends with
 * ProcessDestroys, which frees what was asked to go. Components sit in per-callback lists as raw
 * pointers; removal only blanks an entry, so a running loop keeps its indices, and the lists are
 * closed up at the end of the frame. Flags on each component keep its create, enable, start,
 * disable and destroy callbacks in order and paired.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

// The current engine is set before the scheduler and scene manager are made, so Current() already
// answers during their construction.
Engine::Engine(EngineConfig config) : config_(config), random_(config.seed) {
    if (g_current) log::Warning("A second engine was created; it replaces the first as the current one");
    g_current = this;
    routines_ = std::make_unique<RoutineScheduler>(*this);
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    // Tear the scenes down while the modules still exist (and while destroy callbacks can still
    // reach the scene manager), then forget the modules.
    scenes_->ShutDown();
    scenes_.reset();
    // DestroySubtree stops routines through this scheduler, so it has to outlive the scenes.
    routines_.reset();
    modules_.clear();
    // Owned modules go last, newest first: later modules may rest on earlier ones.
    while (!ownedModules_.empty()) ownedModules_.pop_back();
    // A newer engine may have taken over as current; in that case its entry is left alone.
    if (g_current == this) g_current = nullptr;
}

// Needs a living engine; where that is not certain, HasCurrent() must be asked first.
Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

// Null and repeated modules are ignored, so a module gets each callback once per round. Modules
// are called in the order they were added.
void Engine::AddModule(EngineModule* module) {
    if (module && std::find(modules_.begin(), modules_.end(), module) == modules_.end()) modules_.push_back(module);
}

void Engine::RemoveModule(EngineModule* module) { std::erase(modules_, module); }

// --- frame -----------------------------------------------------------------------------------------

void Engine::Step(double dt) {
    if (dt < 0) dt = 0;
    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = static_cast<float>(dt);
    t.unscaledTime += dt;
    t.realtime += dt;
    // The cap comes before the scale: a dt of 0.5 with a maximum of 0.1 and a time scale of 0.5
    // gives 0.05, while the unscaled values keep the full 0.5.
    const float delta = std::min(static_cast<float>(dt), t.maximumDeltaTime) * t.timeScale;
    t.deltaTime = delta;
    t.time += delta;

    // Loops over modules go by index and read the size afresh, so a module added from a callback
    // does not break them.
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnFrameBegin();
    if (closeRequested_) {
        // Cleared before the handler runs, so a new request made inside it is kept for the next
        // frame.
        closeRequested_ = false;
        if (closeRequestHandler_)
            closeRequestHandler_();
        else
            Quit();  // the handler went away since the request
    }
    scenes_->ProcessPendingLoads();
    // Comes before the fixed steps and updates because RunList skips components that have not
    // started.
    RunStarts();
    RunFixedSteps(delta);
    // RunFixedSteps leaves the fixed step in deltaTime, so the frame's own value is put back for
    // the updates.
    t.deltaTime = delta;
    RunList(updateList_, [](Component* c) { c->OnUpdate(); });
    routines_->RunTimedCalls();
    routines_->ResumeRoutines();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnAfterRoutines();
    RunList(lateList_, [](Component* c) { c->OnLateUpdate(); });
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnRender();
    inEndOfFrame_ = true;
    routines_->ResumeEndOfFrame();
    inEndOfFrame_ = false;
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnFrameEnd();
    ProcessDestroys();
}

void Engine::RequestClose() {
    if (closeRequestHandler_)
        closeRequested_ = true;
    else
        Quit();
}

// Splits the time into frames, the last one shorter: 1.0 second at 0.3 gives steps of 0.3, 0.3,
// 0.3 and 0.1. The small threshold keeps a rounding remainder from becoming an extra frame.
void Engine::Advance(double seconds, double frameDt) {
    if (frameDt <= 0) frameDt = 1.0 / 60.0;
    double remaining = seconds;
    while (remaining > 1e-6) {
        const double d = std::min(frameDt, remaining);
        Step(d);
        remaining -= d;
    }
}

void Engine::RunStarts() {
    // After the swap, components enabled during an OnStart land in the other list and start next
    // frame. Those destroyed meanwhile are blanked by Unlist.
    startingNow_.swap(pendingStart_);
    for (size_t i = 0; i < startingNow_.size(); ++i) {
        Component* c = startingNow_[i];
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_ || c->destroyed_) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again when it is next enabled
        // Set before the callback, so switching the component off and on inside OnStart does not
        // queue a second start.
        c->started_ = true;
        c->OnStart();
    }
    startingNow_.clear();
}

// Time left over is carried to the next frame: a delta of 0.3 with a step of 0.125 runs twice and
// keeps 0.05. The number of steps is capped; with a maximum delta of 0.5 the cap is 4 + 1 = 5. The
// step must be above zero.
void Engine::RunFixedSteps(float delta) {
    TimeState& t = time_;
    fixedAccumulator_ += delta;
    const double step = t.fixedDeltaTime;
    const int maxSteps = static_cast<int>(std::ceil(t.maximumDeltaTime / step)) + 1;
    int steps = 0;
    // The tolerance lets a step run that rounding has left a hair short of due.
    while (fixedAccumulator_ + 1e-7 >= step && steps < maxSteps) {
        fixedAccumulator_ -= step;
        ++steps;
        t.inFixedStep = true;
        t.fixedTime += step;
        t.deltaTime = static_cast<float>(step);
        RunList(fixedList_, [](Component* c) { c->OnFixedUpdate(); });
        for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnPhysicsStep();
        t.inFixedStep = false;
    }
    // At the cap the backlog is cut to one step at most, so a slow frame does not pile more and
    // more work on later ones.
    if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, step);
}

template <class F>
void Engine::RunList(std::vector<Component*>& list, F&& call) {
    // The size is taken once, so components attached during the pass wait for the next one. Blank
    // entries are those that Unlist removed.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) call(c);
    }
}

// --- objects and components -----------------------------------------------------------------------

Scene* Engine::DefaultSceneForNewObjects() {
    if (!scenes_->ActiveScene()) scenes_->CreateScene("Untitled");
    return scenes_->ActiveScene();
}

// The parent, or the active scene for a root, owns the new object; the returned pointer does not.
// The scene and the active state are taken from that owner.
SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = owned.get();
    if (parent) {
        SceneObject& p = parent->gameObject();
        raw->parent_ = &p;
        raw->SetScene(p.scene_);
        p.children_.push_back(std::move(owned));
        raw->UpdateActiveInHierarchy(p.activeInHierarchy_);
    } else {
        Scene* s = DefaultSceneForNewObjects();
        raw->SetScene(s);
        s->roots_.push_back(std::move(owned));
        raw->UpdateActiveInHierarchy(true);
    }
    return raw;
}

// Each slot remembers the component's place in its list, so Unlist needs no search. While
// construction is under way the wake is put off, so callbacks do not run on a half-built tree.
void Engine::OnComponentAttached(Component& c) {
    auto list = [&](std::vector<Component*>& l, int& slot) {
        slot = static_cast<int>(l.size());
        l.push_back(&c);
    };
    if (c.callbackMask_ & kCallsUpdate) list(updateList_, c.updateSlot_);
    if (c.callbackMask_ & kCallsFixedUpdate) list(fixedList_, c.fixedSlot_);
    if (c.callbackMask_ & kCallsLateUpdate) list(lateList_, c.lateSlot_);
    if (constructionDepth_ > 0)
        pendingWake_.push_back(&c);
    else
        Wake(c);
}

void Engine::EndConstruction() {
    // Constructions may nest; only the outermost end wakes the waiting components, and an
    // unmatched call does nothing.
    if (constructionDepth_ == 0 || --constructionDepth_ > 0) return;
    std::vector<Component*> wake;
    wake.swap(pendingWake_);
    for (Component* c : wake)
        if (c) Wake(*c);
}

// OnCreate runs once, when the object is first active in the hierarchy, even if the component
// itself is disabled. On an inactive object nothing happens until OnActiveChanged comes back here.
void Engine::Wake(Component& c) {
    if (c.destroyed_ || !c.object_->activeInHierarchy()) return;
    if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
    }
    EnableIfReady(c);
}

void Engine::EnableIfReady(Component& c) {
    if (!c.created_ || c.wasEnabled_ || c.destroyed_ || !c.isActiveAndEnabled()) return;
    c.wasEnabled_ = true;
    c.OnEnable();
    // OnEnable may have switched the component off again, so wasEnabled_ is checked once more
    // before a start is queued.
    if (!c.started_ && !c.startQueued_ && c.wasEnabled_) {
        c.startQueued_ = true;
        pendingStart_.push_back(&c);
    }
}

void Engine::DisableIfEnabled(Component& c) {
    if (!c.wasEnabled_) return;
    c.wasEnabled_ = false;
    c.OnDisable();
}

void Engine::OnActiveChanged(SceneObject& o, bool nowActive) {
    auto& comps = o.components_;
    for (size_t i = 0; i < comps.size(); ++i) {
        Component& c = *comps[i];
        if (c.destroyed_) continue;
        if (nowActive) {
            if (!c.created_) {
                // During construction the component is already waiting in pendingWake_, and
                // EndConstruction will wake it.
                if (constructionDepth_ == 0) Wake(c);
            } else {
                EnableIfReady(c);
            }
        } else {
            DisableIfEnabled(c);
            // Deactivating the object also ends routines and pending invokes, whereas disabling
            // just the component, in OnComponentEnabledChanged, leaves them running.
            routines_->StopAll(&c);
            routines_->CancelInvoke(&c, {});
        }
    }
}

void Engine::OnComponentEnabledChanged(Component& c) {
    if (c.enabled_)
        EnableIfReady(c);
    else
        DisableIfEnabled(c);
}

// Nothing is freed here; ProcessDestroys does that. A delay counts in scaled time and leaves
// destroyRequested_ unset, so a later call can still destroy the object sooner.
void Engine::Destroy(SceneObject* object, float delay) {
    if (!object || object->destroyRequested_ || object->destroyed_) return;
    if (delay <= 0) {
        object->destroyRequested_ = true;
        destroyNow_.push_back({object, nullptr, 0});
    } else {
        destroyQueue_.push_back({object, nullptr, time_.time + delay});
    }
}

void Engine::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    destroyNow_.push_back({nullptr, component, 0});
}

// The whole tree moves with its topmost parent, since a scene owns only its roots.
void Engine::KeepAcrossScenes(SceneObject* object) {
    if (!object) return;
    SceneObject* root = object;
    while (root->parent_) root = root->parent_;
    Scene& kept = scenes_->KeptScene();
    if (root->scene_ == &kept) return;
    Scene* from = root->scene_;
    if (!from) return;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](auto& p) { return p.get() == root; });
    if (it == from->roots_.end()) return;
    kept.roots_.push_back(std::move(*it));
    from->roots_.erase(it);
    root->SetScene(&kept);
}

// Entries are blanked and not erased, because a loop may be going through the list right now. The
// slot is checked against the component before it is cleared.
void Engine::Unlist(Component& c) {
    auto clear = [&](std::vector<Component*>& l, int& slot) {
        if (slot >= 0 && static_cast<size_t>(slot) < l.size() && l[static_cast<size_t>(slot)] == &c) {
            l[static_cast<size_t>(slot)] = nullptr;
            listsDirty_ = true;
        }
        slot = -1;
    };
    clear(updateList_, c.updateSlot_);
    clear(fixedList_, c.fixedSlot_);
    clear(lateList_, c.lateSlot_);
    std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
    std::replace(startingNow_.begin(), startingNow_.end(), &c, static_cast<Component*>(nullptr));
    std::replace(pendingWake_.begin(), pendingWake_.end(), &c, static_cast<Component*>(nullptr));
}

static void DestroyComponentCallbacks(Engine& e, Component& c, RoutineScheduler& r) {
    (void)e;
    r.StopAll(&c);
    r.CancelInvoke(&c, {});
}

// OnDisable runs parent first, but OnDestroy runs children first, because the recursion comes
// before the object's own components. Nothing is freed here, so modules still get a whole object
// in OnObjectDestroyed.
void Engine::DestroySubtree(SceneObject& o) {
    // Children go with their parent: disable and destroy callbacks first for the whole tree.
    o.destroyed_ = true;
    o.destroyRequested_ = true;
    if (o.activeInHierarchy_) {
        o.activeInHierarchy_ = false;
        for (size_t i = 0; i < o.components_.size(); ++i) DisableIfEnabled(*o.components_[i]);
    }
    for (size_t i = 0; i < o.children_.size(); ++i) DestroySubtree(*o.children_[i]);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        DestroyComponentCallbacks(*this, c, *routines_);
        if (!c.destroyed_) {
            c.destroyed_ = true;
            if (c.created_) c.OnDestroy();
        }
        Unlist(c);
    }
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->OnObjectDestroyed(o);
}

// Ownership is moved out before the entry is erased, so the list is in order again by the time the
// object's destructor runs.
void Engine::FreeObject(SceneObject& o) {
    std::unique_ptr<SceneObject> owned;
    auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    };
    if (o.parent_)
        take(o.parent_->children_);
    else if (o.scene_)
        take(o.scene_->roots_);
    // `owned` frees the object and its children here.
}

// Takes ownership and frees the object on return, without waiting for the end of the frame.
void Engine::DestroyNow(std::unique_ptr<SceneObject> object) {
    if (!object) return;
    if (!object->destroyed_) DestroySubtree(*object);
}

void Engine::ProcessDestroys() {
    // Delayed requests that have come due join the immediate ones, unless the object was already
    // asked to go.
    for (auto& d : destroyQueue_)
        if (d.at <= time_.time + 1e-7) {
            if (SceneObject* o = d.object.get(); o && !o->destroyRequested_) {
                o->destroyRequested_ = true;
                destroyNow_.push_back({o, nullptr, 0});
            }
            d.object.reset();
        }
    std::erase_if(destroyQueue_, [](const DelayedDestroy& d) { return !d.object; });

    // Destroy callbacks may ask for more destruction: keep going until the list is empty.
    while (!destroyNow_.empty()) {
        std::vector<DelayedDestroy> batch;
        // Callbacks add to destroyNow_ while the batch is being walked, so the two must be
        // separate vectors.
        batch.swap(destroyNow_);
        for (auto& d : batch) {
            if (SceneObject* o = d.object.get()) {
                if (!o->destroyed_) DestroySubtree(*o);
                FreeObject(*o);
            } else if (Component* c = d.component.get(); c && !c->destroyed_) {
                DisableIfEnabled(*c);
                DestroyComponentCallbacks(*this, *c, *routines_);
                c->destroyed_ = true;
                if (c->created_) c->OnDestroy();
                // Every list must let go of the component before the erase below frees it.
                Unlist(*c);
                auto& comps = c->object_->components_;
                std::erase_if(comps, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
            }
        }
        // Keep the capacity of the batch for the next frame.
        if (destroyNow_.empty()) {
            batch.clear();
            destroyNow_.swap(batch);
        }
    }

    if (listsDirty_) {
        listsDirty_ = false;
        // Closes the gaps and renumbers the slots: A, null, B becomes A, B, and B's slot goes from
        // 2 to 1. Without the renumbering Unlist would look in the wrong place.
        auto compact = [](std::vector<Component*>& l, int Component::*slot) {
            std::erase(l, static_cast<Component*>(nullptr));
            for (size_t i = 0; i < l.size(); ++i) l[i]->*slot = static_cast<int>(i);
        };
        compact(updateList_, &Component::updateSlot_);
        compact(fixedList_, &Component::fixedSlot_);
        compact(lateList_, &Component::lateSlot_);
    }
    std::erase(pendingStart_, static_cast<Component*>(nullptr));
}

}  // namespace engine
