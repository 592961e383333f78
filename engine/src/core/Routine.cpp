/*
 * Runs coroutines and timed calls inside the frame loop. StartRoutine hands a coroutine to the
 * scheduler, which runs it to its first wait at once and then resumes it from ResumeRoutines or
 * ResumeEndOfFrame when that wait is over. The scheduler owns the coroutine frames, while handles
 * only watch the shared state. Timed calls live in a separate list run by RunTimedCalls. Both
 * lists may grow while they are walked, so finished entries are only marked and get erased after
 * the walk.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

namespace detail {
// Without a current engine the clock values read as zero.
double GameTime() { return Engine::HasCurrent() ? Engine::Current().time().time : 0; }
double RealTime() { return Engine::HasCurrent() ? Engine::Current().time().realtime : 0; }
int FrameCount() { return Engine::HasCurrent() ? Engine::Current().time().frameCount : 0; }
bool InEndOfFramePhase() { return Engine::HasCurrent() && Engine::Current().InEndOfFramePhase(); }
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    // Routines must not throw across the frame loop: report and end the routine.
    try {
        // Rethrows the exception being handled, only to sort it by type; this works because the
        // coroutine machinery calls this function from inside a catch block.
        throw;
    } catch (const std::exception& e) {
        log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        log::Error("Routine ended by an unknown exception");
    }
}

// False once the routine has finished, and also when the scheduler has dropped its state.
bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished;
}

void RoutineHandle::Stop() {
    if (auto s = state_.lock(); s && Engine::HasCurrent()) Engine::Current().routines().Stop(s);
}

RoutineHandle StartRoutine(Component* owner, Routine routine) {
    return Engine::Current().routines().Start(owner, std::move(routine));
}
void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
void StopAllRoutines(Component* owner) { Engine::Current().routines().StopAll(owner); }

// --- scheduler -------------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : routines_)
        if (s->root) {
            s->root.destroy();
            s->root = {};
            s->finished = true;
        }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (owner && !owner->gameObject().activeInHierarchy()) {
        // Like a routine started on an inactive object: it never runs.
        log::Warning(std::string("Routine not started: the object '") + owner->gameObject().name + "' is inactive");
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->owner = owner;
    state->hasOwner = owner != nullptr;
    // From here the scheduler owns the coroutine frame, and Finish or the destructor must destroy
    // it.
    state->root = routine.Release();
    state->root.promise().state = state.get();
    // Listed before the first resume, so that the routine can already be found by StopAll from its
    // own body.
    routines_.push_back(state);
    RoutineHandle handle(state);
    Resume(*state);  // runs up to its first wait
    return handle;
}

// Follows a chain of waits on children to its end. If A waits for B and B waits for C, C is the
// one whose wait is tested and which is resumed.
static coro::coroutine_handle<Routine::promise_type> Innermost(coro::coroutine_handle<Routine::promise_type> h) {
    while (h.promise().wait.kind == WaitState::Kind::Child && h.promise().child) h = h.promise().child;
    return h;
}

void RoutineScheduler::Resume(RoutineState& s) {
    if (s.finished || !s.root) return;
    auto inner = Innermost(s.root);
    // Cleared before resuming, because the body sets its next wait during resume(); clearing
    // afterwards would wipe it.
    inner.promise().wait = WaitState{};
    s.running = true;
    ++resumeDepth_;
    inner.resume();
    --resumeDepth_;
    s.running = false;
    if (s.root.done() || s.stopRequested) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
    if (s.root) {
        auto root = s.root;
        // Emptied before destroy(), since destructors of the routine's locals may call back into
        // Stop and must not destroy the frame twice.
        s.root = {};
        root.destroy();
    }
    s.finished = true;
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->finished) return;
    // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
    // only flagged and Resume finishes it once it suspends.
    if (state->running) {
        // A routine stopping itself ends at its next wait.
        state->stopRequested = true;
        return;
    }
    Finish(*state);
}

void RoutineScheduler::StopAll(const Component* owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto& s = routines_[i];
        // Routines whose owner has died are stopped too, whichever owner is passed. Routines
        // started without an owner are left alone, even for a null owner.
        if (!s->finished && s->hasOwner && (s->owner.get() == owner || !s->owner)) Stop(s);
    }
}

bool RoutineScheduler::Ready(const WaitState& w, bool endOfFrame) const {
    const TimeState& t = engine_.time();
    // A small tolerance: frames of 1/60 s must reach a wait of 0.45 s on the 27th frame.
    constexpr double kEps = 1e-7;
    // End-of-frame waits are served by their own pass only, and that pass serves nothing else.
    if (endOfFrame) return w.kind == WaitState::Kind::EndOfFrame && t.frameCount > w.afterFrame;
    switch (w.kind) {
        case WaitState::Kind::None: return true;
        // The frame test makes even a wait of zero seconds last until another frame: with
        // afterFrame 10 it ends on frame 11 at the earliest.
        case WaitState::Kind::Seconds: return t.frameCount > w.afterFrame && t.time + kEps >= w.until;
        case WaitState::Kind::RealSeconds: return t.frameCount > w.afterFrame && t.realtime + kEps >= w.until;
        case WaitState::Kind::NextFrame: return t.frameCount > w.afterFrame;
        case WaitState::Kind::Until: return t.frameCount > w.afterFrame && (!w.predicate || w.predicate());
        case WaitState::Kind::EndOfFrame: return false;
        case WaitState::Kind::Child: return false;
    }
    return false;
}

void RoutineScheduler::ResumePhase(bool endOfFrame) {
    // Routines started during the walk have already run to their first wait, so they are left for
    // the next pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineState& s = *routines_[i];
        if (s.finished || s.running) continue;
        // The owner died: the routine is destroyed without running any more of its body.
        if (s.hasOwner && !s.owner) {
            Finish(s);
            continue;
        }
        if (Ready(Innermost(s.root).promise().wait, endOfFrame)) Resume(s);
    }
    // A pass run from inside a routine must not erase entries, as an outer walk may still be using
    // their indexes.
    if (resumeDepth_ == 0)
        std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
}

void RoutineScheduler::ResumeRoutines() { ResumePhase(false); }
void RoutineScheduler::ResumeEndOfFrame() { ResumePhase(true); }

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [](const std::shared_ptr<RoutineState>& s) { return !s->finished; }));
}

void RoutineScheduler::AddInvoke(Component* owner, std::string name, double delay, double repeat,
                                 std::function<void()> fn) {
    // The owner is stored twice: one entry is tested to see whether it is still there, the other
    // serves as the key for cancelling. A negative delay counts as zero.
    calls_.push_back(TimedCall{owner, owner, std::move(name), engine_.time().time + std::max(0.0, delay), repeat,
                               std::move(fn)});
}

void RoutineScheduler::CancelInvoke(const Component* owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.ownerKey == owner && (name.empty() || c.name == name)) c.cancelled = true;
}

// An empty name matches any pending call of the owner.
bool RoutineScheduler::IsInvoking(const Component* owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const TimedCall& c) {
        return !c.cancelled && c.ownerKey == owner && (name.empty() || c.name == name);
    });
}

void RoutineScheduler::RunTimedCalls() {
    constexpr double kEps = 1e-7;
    const double now = engine_.time().time;
    // Calls added by a callback lie beyond n and wait for the next pass, even with a delay of
    // zero.
    const size_t n = calls_.size();
    for (size_t i = 0; i < n && i < calls_.size(); ++i) {
        if (calls_[i].cancelled || !calls_[i].owner || calls_[i].at > now + kEps) continue;
        std::function<void()> fn = calls_[i].fn;  // the call may add or cancel calls
        // Moved on from the due time, not from now, so lateness does not add up: due at 1.0 with a
        // repeat of 0.5 and run at 1.02, the next is due at 1.5. This happens before fn runs, so
        // that fn can still cancel its own repetition.
        if (calls_[i].repeat > 0)
            calls_[i].at += calls_[i].repeat;
        else
            calls_[i].cancelled = true;
        if (fn) fn();
    }
    std::erase_if(calls_, [](const TimedCall& c) { return c.cancelled || !c.owner; });
}

}  // namespace engine
