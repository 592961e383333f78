// The tween manager: owns and advances every tween of one engine.
#include "TweenState.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
namespace {

// One frame of a tween that runs on its own.
void Advance(TweenState& s, double dt) {
    if (!s.CheckTarget()) return;
    if (!s.begun) {
        s.delayElapsed += dt;
        if (s.delayElapsed < s.delay - kTimeEps) return;
        dt = std::max(0.0, s.delayElapsed - s.delay);
        s.Begin();
        if (s.killed) return;
    }
    s.GoTo(s.Position() + dt);
    if (s.killed) return;
    s.onUpdate.Run();
    if (s.killed || !s.finished) return;
    s.FireComplete();
    s.Kill(false);
}

}  // namespace
}  // namespace detail

TweenManager::TweenManager(Engine& engine) : engine_(&engine) {}
TweenManager::TweenManager() = default;
// Tweens go without callbacks: the engine and its objects are going away.
TweenManager::~TweenManager() = default;

int TweenManager::Frame() const { return engine_ ? engine_->time().frameCount : 0; }

Tween TweenManager::Add(std::shared_ptr<detail::TweenState> state) {
    if (!state) return {};
    if (!engine_) {
        log::Error("Tween: a tween was made with no engine running; it is dropped");
        return {};
    }
    state->createdFrame = Frame();
    Tween handle(state);
    tweens_.push_back(std::move(state));
    return handle;
}

void TweenManager::OnAfterRoutines() {
    if (!engine_) return;
    const TimeState& t = engine_->time();
    Step(t.deltaTime, t.unscaledDeltaTime);
}

void TweenManager::Step(float dt, float unscaledDt) {
    const int frame = Frame();
    // Callbacks may add tweens meanwhile: those wait for the next frame, past `n`. Killed ones stay
    // in place until the sweep below, so indices hold.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::TweenState* s = tweens_[i].get();
        if (s->killed || s->owner || s->paused || s->createdFrame >= frame) continue;
        detail::Advance(*s, s->unscaled ? unscaledDt : dt);
    }
    size_t kept = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->killed || tweens_[i]->owner)
            ended_.push_back(std::move(tweens_[i]));
        else
            tweens_[kept++] = std::move(tweens_[i]);
    }
    tweens_.erase(tweens_.begin() + static_cast<std::ptrdiff_t>(kept), tweens_.end());
    // Freed last: a captured object's destructor may well make a new tween.
    ended_.clear();
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        detail::TweenState* s = tweens_[i].get();
        if (s->killed || s->owner) continue;
        if (s->target == target) {
            s->Kill(complete);
            ++count;
        } else {
            count += s->KillChildrenOf(target, complete);
        }
    }
    return count;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n && i < tweens_.size(); ++i) {
        detail::TweenState* s = tweens_[i].get();
        if (s->killed || s->owner) continue;
        s->Kill(complete);
        ++count;
    }
    return count;
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                             [](const auto& s) { return !s->killed && !s->owner; }));
}

TweenManager& Tweens() {
    if (Engine::HasCurrent()) return Engine::Current().Module<TweenManager>();
    static TweenManager detached;  // holds nothing: Add drops what it is given
    return detached;
}

}  // namespace engine
