#pragma once
// Tweens: values moved over time along an easing curve, alone or in sequences.
//
//   DoLocalMove(panel.transform(), {0, 0, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//
//   Sequence s = MakeSequence();
//   s.Append(DoScale(t, 1.2f, 0.1f)).Append(DoScale(t, 1.0f, 0.1f)).AppendInterval(0.2f)
//    .AppendCallback([] { ... });
//   co_await s;  // inside a routine: resumes once the sequence has completed or been killed
//
// Tweens advance in the engine's tween phase (after routines, before OnLateUpdate) by game time, or
// by unscaled time when asked. A tween created during a frame first advances in the next frame's
// tween phase, and its delay counts from then. A tween captures its start value when it starts,
// after its delay. A tween whose target object has been destroyed is dropped without another call
// to its setter or callbacks.
//
// Other modules wrap `To`, `DoFade`, `DoColor`, `DoShake` and `DoPunch` for their own types and set
// the owning object as the target, as the transform helpers below do.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Easing.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

namespace detail {
struct TweenState;
}

enum class LoopType {
    Restart,      // every loop plays from the start value again
    Yoyo,         // every other loop plays backwards
    Incremental,  // every loop continues from where the last one ended
};

// A light handle to a tween; copies refer to the same tween. Calls on a handle whose tween has
// ended do nothing. Setters are meant for before the tween starts and chain:
// `DoMove(...).SetEase(Ease::InOutSine).SetDelay(0.2f)`.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    // Ease::Unset means OutQuad (Linear for sequences, shakes and punches).
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // `count` loops (-1: endless) of `type`.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // The end value counts from the start value instead of being absolute.
    Tween& SetRelative(bool relative = true);
    // Runs by unscaled time, so it keeps moving while the game is paused by the time scale.
    Tween& SetUpdateUnscaled(bool unscaled = true);
    // The object the tween works on: KillTweensOf finds it by this, and its destruction ends it.
    Tween& SetTarget(const Object* target);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);  // after every step that moved it
    // Once when it ends, completed or not (but not when its target's destruction ends it).
    Tween& OnKill(std::function<void()> fn);

    // Ends the tween. With `complete` it first jumps to its end value and calls OnComplete;
    // without, values stay where they stand and OnComplete is not called. Asked from a callback of a
    // sequence while it is being shown, the jump happens as soon as that step of it returns.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    bool IsActive() const;   // not yet killed or completed
    bool IsPlaying() const;  // active and not paused (waiting out its delay counts as playing)
    // True once killed or completed; routines can `co_await` the tween by this.
    bool IsDone() const;
    // Seconds played, without the delay: of all loops, or of the current loop.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of all loops (infinite when endless), or of one loop.
    float Duration(bool includeLoops = true) const;

private:
    friend class Sequence;
    std::shared_ptr<detail::TweenState> Lock() const { return state_.lock(); }
    std::weak_ptr<detail::TweenState> state_;
};

// A tween made of tweens and callbacks placed on one timeline. The tweens added become part of it:
// they no longer run on their own and are ended with it. A sequence is built in the frame it is
// made; once it has started it no longer changes. Its ease defaults to Linear. Callbacks run when
// the sequence plays forward past them (not on the backward half of a Yoyo loop).
class Sequence : public Tween {
public:
    using Tween::Tween;

    // At the current end of the sequence.
    Sequence& Append(const Tween& tween);
    // Together with the last tween or callback added.
    Sequence& Join(const Tween& tween);
    // At `atTime` seconds from the sequence's start.
    Sequence& Insert(float atTime, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything placed so far `seconds` later.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atTime, std::function<void()> fn);
};

// Owns and advances every tween of one engine.
class TweenManager final : public EngineModule {
public:
    explicit TweenManager(Engine& engine);
    TweenManager();  // not tied to an engine: its tweens never advance
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void OnAfterRoutines() override;

    // Kills the tweens with this target (inside sequences too). Returns how many.
    int KillTweensOf(const Object* target, bool complete = false);
    // Kills every tween. Without `complete`, tweened values stay where they stand.
    int KillAll(bool complete = false);
    int CompleteAll() { return KillAll(true); }
    // Tweens not yet ended and not part of a sequence.
    size_t ActiveCount() const;

    // Takes a new tween; it first advances in the next tween phase.
    Tween Add(std::shared_ptr<detail::TweenState> state);

private:
    void Step(float dt, float unscaledDt);
    int Frame() const;

    Engine* engine_ = nullptr;
    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
    std::vector<std::shared_ptr<detail::TweenState>> ended_;  // kept for its capacity: freeing without allocating
};

// The current engine's tween manager, made on first use and destroyed with the engine.
TweenManager& Tweens();
inline int KillTweensOf(const Object* target, bool complete = false) {
    return Tweens().KillTweensOf(target, complete);
}

Sequence MakeSequence();

// --- generic ------------------------------------------------------------------------------------

// Moves a value from what `getter` reads when the tween starts to `endValue` over `duration` seconds.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 endValue, float duration);
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);

// `value` must outlive the tween (or give the tween a target that dies with it).
Tween DoFloat(float& value, float endValue, float duration);
Tween DoFloat(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
// Any alpha or level: a group's alpha, a volume.
Tween DoFade(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float endAlpha, float duration);
// The alpha of a colour; red, green and blue are read back at every step so a colour tween can run alongside.
Tween DoFadeColor(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration);
Tween DoColor(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);

// Shakes a value around its start: see DoShakePosition. Its ease defaults to Linear.
Tween DoShake(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration, Vec3 strength,
              int vibrato = 10, float randomness = 90, bool fadeOut = true);
// Punches a value away from its start and lets it spring back: see DoPunchPosition. Ease defaults to Linear.
Tween DoPunch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch, float duration,
              int vibrato = 10, float elasticity = 1);

// --- transforms (the target is the transform's object) -------------------------------------------

Tween DoMove(Transform& transform, Vec3 endValue, float duration);  // world position
Tween DoLocalMove(Transform& transform, Vec3 endValue, float duration);
Tween DoMoveX(Transform& transform, float endValue, float duration);
Tween DoMoveY(Transform& transform, float endValue, float duration);
Tween DoLocalMoveX(Transform& transform, float endValue, float duration);
Tween DoLocalMoveY(Transform& transform, float endValue, float duration);
Tween DoScale(Transform& transform, Vec3 endValue, float duration);  // local scale
Tween DoScale(Transform& transform, float endValue, float duration);
// Euler angles in degrees, each turned on its own: a turn to 360 spins all the way round.
Tween DoRotate(Transform& transform, Vec3 endEuler, float duration);  // world
Tween DoLocalRotate(Transform& transform, Vec3 endEuler, float duration);

// Jump: moves to `endValue` while hopping `numJumps` times (at least one), each hop an arc that rises
// `jumpPower` units above the straight path (negative: dips below it). The ease shapes the progress
// along the whole path. Ends exactly at `endValue`.
Tween DoJump(Transform& transform, Vec3 endValue, float jumpPower, int numJumps, float duration);  // world
Tween DoLocalJump(Transform& transform, Vec3 endValue, float jumpPower, int numJumps, float duration);

// Shake: the local position visits `vibrato * duration` random offsets, each pointing within
// `randomness` degrees of the opposite of the last one, each at most `strength` on every axis, the
// reach falling linearly to zero when `fadeOut`; it ends exactly where it started.
Tween DoShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
// The same for the local Euler angles, e.g. a button wobbling about z with strength {0, 0, 15}.
Tween DoShakeRotation(Transform& transform, float duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);
// Punch: the local position swings to `punch` and back through the start like a damped spring,
// `vibrato` times over the duration, the reach falling linearly to zero; `elasticity` (0..1) is how
// far each swing back goes past the start, as a share of the swing out. Ends exactly where it started.
Tween DoPunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
// The same for the local Euler angles and for the local scale (`punch` is added to the scale).
Tween DoPunchRotation(Transform& transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DoPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

}  // namespace engine
