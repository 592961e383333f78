/*
 * Ties suspended coroutines to the frame loop: a wait leaves a WaitState in the routine's promise,
 * and the resume phases judge it through Ready. Routine states are shared here but only weakly
 * held by RoutineHandle, so a handle keeps no state alive.
 */
#pragma once
// Keeps every running routine and timed call, and resumes them at their points of the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Engine;

struct RoutineState {
    Ref<Component> owner;
    // Tells a routine started without an owner from one whose owner died, since `owner` reads null
    // in both cases.
    bool hasOwner = false;
    coro::coroutine_handle<Routine::promise_type> root;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineState>& state);
    void StopAll(const Component* owner);

    void AddInvoke(Component* owner, std::string name, double delay, double repeat, std::function<void()> fn);
    void CancelInvoke(const Component* owner, std::string_view name);  // empty name: all of the owner's
    bool IsInvoking(const Component* owner, std::string_view name) const;

    // Frame phases.
    void RunTimedCalls();
    void ResumeRoutines();
    void ResumeEndOfFrame();

    size_t RunningCount() const;

private:
    void ResumePhase(bool endOfFrame);
    // An EndOfFrame wait begun in frame 10 stores afterFrame 9, or 10 if begun inside that phase,
    // which puts it off to frame 11.
    bool Ready(const WaitState& w, bool endOfFrame) const;
    void Resume(RoutineState& s);
    void Finish(RoutineState& s);
    struct TimedCall {
        Ref<Component> owner;
        // Still identifies the owner once the Ref reads null; compare it, never dereference it.
        const Component* ownerKey;
        std::string name;
        double at;
        double repeat;
        std::function<void()> fn;
        bool cancelled = false;
    };
    Engine& engine_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<TimedCall> calls_;
    int resumeDepth_ = 0;
};

}  // namespace engine
