#pragma once
// Resumable routines: C++ coroutines that the engine resumes once per frame.
//
//   Routine Blink(SpriteRenderer* r) {
//       for (int i = 0; i < 3; ++i) { r->SetEnabled(false); co_await Seconds(0.2f); r->SetEnabled(true); }
//   }
//   handle = StartRoutine(this, Blink(renderer));
//
// A routine runs at once up to its first wait. Waits: Seconds (game time), RealSeconds, NextFrame,
// EndOfFrame, Until(predicate) (tested first when reached, then once per frame), another Routine
// (runs it nested and waits for its end), a RoutineHandle (waits for that routine's end), or any
// object with `bool IsDone() const` (catalogue loads, scene loads).
//
// Note: GCC 12 may destroy a temporary twice when it is created inside a `co_await` expression and
// owns something (a lambda capturing a shared pointer, a std::function). Name such a wait first:
//   Until wait([h] { return h.IsDone(); });
//   co_await wait;
#include <concepts>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
struct RoutineState;

// Anything that can say whether it has finished (load handles, running routines) can be awaited.
template <class T>
concept DoneQueryable = !requires(T& t) { t.await_ready(); } && requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

struct WaitState {
    enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until, Child } kind = Kind::None;
    double until = 0;      // Seconds / RealSeconds: resume when the clock reaches this
    int afterFrame = 0;    // never resume within the frame the wait began
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        coro::coroutine_handle<> continuation;  // the routine awaiting this one, when nested
        coro::coroutine_handle<promise_type> child;  // the nested routine being awaited
        RoutineState* state = nullptr;          // set on the outermost routine once started

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
                if (h.promise().continuation) return h.promise().continuation;
                return coro::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        ~promise_type() {
            if (child) child.destroy();
        }
        template <class A>
            requires requires(A& a) { a.await_ready(); }
        A&& await_transform(A&& a) {
            return std::forward<A>(a);
        }
        auto await_transform(Routine&& child);
            template <class T>
            requires DoneQueryable<T>
        auto await_transform(const T& awaited);
    };

    Routine() = default;
    explicit Routine(coro::coroutine_handle<promise_type> h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(h_); }
    coro::coroutine_handle<promise_type> Release() { return std::exchange(h_, {}); }

private:
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    coro::coroutine_handle<promise_type> h_;
};

// A running routine; empty handles are fine to stop.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    bool IsDone() const { return !IsRunning(); }
    void Stop();
    explicit operator bool() const { return IsRunning(); }

private:
    friend class RoutineScheduler;
    std::weak_ptr<RoutineState> state_;
};

// Starts `routine` owned by `owner`: it stops when the owner's object is deactivated or destroyed.
RoutineHandle StartRoutine(Component* owner, Routine routine);
void StopRoutine(RoutineHandle& handle);
void StopAllRoutines(Component* owner);

// --- awaitables ---------------------------------------------------------------------------------

namespace detail {
double GameTime();
double RealTime();
int FrameCount();
bool InEndOfFramePhase();
}  // namespace detail

template <WaitState::Kind K>
struct TimedWait {
    // A constructor of its own: the web toolchain's compiler cannot build an aggregate from `Seconds(t)`.
    constexpr TimedWait(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> h) {
        WaitState& w = h.promise().wait;
        w.kind = K;
        w.until = (K == WaitState::Kind::Seconds ? detail::GameTime() : detail::RealTime()) + seconds;
        w.afterFrame = detail::FrameCount();
    }
    void await_resume() noexcept {}
};
using Seconds = TimedWait<WaitState::Kind::Seconds>;
using RealSeconds = TimedWait<WaitState::Kind::RealSeconds>;

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> h) {
        h.promise().wait.kind = WaitState::Kind::NextFrame;
        h.promise().wait.afterFrame = detail::FrameCount();
    }
    void await_resume() noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> h) {
        h.promise().wait.kind = WaitState::Kind::EndOfFrame;
        // Waiting from inside the end-of-frame phase means the next frame's end.
        h.promise().wait.afterFrame = detail::InEndOfFramePhase() ? detail::FrameCount() : detail::FrameCount() - 1;
    }
    void await_resume() noexcept {}
};

// Name the wait when its predicate captures anything that counts references or owns memory:
//     Until ready([ref] { ... });
//     co_await ready;
// GCC 12 destroys the temporaries of `co_await Until([ref] { ... })` twice when the wait is over at
// once, so a captured Ref or shared_ptr would be released twice (seen under ASan).
struct Until {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate || predicate(); }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> h) {
        h.promise().wait.kind = WaitState::Kind::Until;
        h.promise().wait.predicate = std::move(predicate);
        h.promise().wait.afterFrame = detail::FrameCount();
    }
    void await_resume() noexcept {}
};

// co_await of another routine: runs it nested and continues when it ends.
struct ChildAwaiter {
    coro::coroutine_handle<Routine::promise_type> child;
    coro::coroutine_handle<Routine::promise_type> parent{};
    bool await_ready() const noexcept { return !child; }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<Routine::promise_type> p) {
        parent = p;
        parent.promise().wait.kind = WaitState::Kind::Child;
        parent.promise().child = child;
        child.promise().continuation = parent;
        child.promise().state = parent.promise().state;
        return child;  // start the child right away
    }
    void await_resume() noexcept {
        // The child has reached its end; the parent owns its frame until now.
        if (parent) parent.promise().child = {};
        if (child) child.destroy();
        child = {};
    }
};

inline auto Routine::promise_type::await_transform(Routine&& child) { return ChildAwaiter{child.Release()}; }

template <class T>
    requires DoneQueryable<T>
auto Routine::promise_type::await_transform(const T& awaited) {
    // Copy the awaited handle so the wait holds it for as long as it is needed.
    return Until([a = awaited] { return a.IsDone(); });
}

}  // namespace engine
