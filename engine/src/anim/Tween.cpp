/*
 * Moves values from a start to an end over time, and gives callers a chainable handle plus helpers
 * for numbers, colours and transforms. A helper wraps its value in a getter and a setter and goes
 * through To to MakeValueTween, which hands the new state to the manager. The manager, or a parent
 * sequence, later calls Begin, where the start value is read, and then GoTo, which turns a
 * position into a loop and a progress to show. Callbacks may end a tween at almost any point, so
 * `killed` is tested again after steps that can run them.
 */
#include "engine/anim/Tween.h"

#include "TweenState.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {

// Walks loop by loop instead of jumping, so each loop passed shows its end and runs its hook. With
// a duration of 1, going from 0.5 to 2.5 shows loop 0 at 1.0, loop 1 at 1.0, then loop 2 at 0.5.
void TweenState::GoTo(double position) {
    const int count = LoopCount();
    const double d = std::max(duration, 0.0);
    position = std::clamp(position, 0.0, TotalLength());
    if (position >= Position()) {
        for (int guard = 0;; ++guard) {
            const double loopStart = loop * d;
            // Being within kTimeEps of the end counts as the end. With a duration of 0 the test is
            // never true, which keeps the division by d below from dividing by zero.
            if (position < loopStart + d - kTimeEps) {
                loopTime = position - loopStart;
                Render(loop, loopTime / d);
                return;
            }
            loopTime = d;
            Render(loop, 1.0);
            if (killed) return;
            if (count >= 0 && loop + 1 >= count) {
                finished = true;
                return;
            }
            // Bounds the work when loops are tiny next to the step. The tween rests at the end of
            // this loop and goes on from there next time.
            if (guard >= kMaxLoopsPerStep) return;
            ++loop;
            loopTime = 0;
            OnLoopStart();
            // Landing on the boundary leaves the old loop's end on show; a later step shows the
            // new loop.
            if (killed || position <= loop * d + kTimeEps) return;
        }
    }
    // Backwards: only a parent sequence playing in reverse does this.
    finished = false;
    // IsActive reads this flag, so a tween taken back from its end counts as active again.
    completed = false;
    // Later loops go back to their start before the previous one is entered at its end. With a
    // duration of 1, going from 2.5 to 0.25 shows loops 2 and 1 at 0, then loop 0 at 0.25.
    while (loop > 0 && position < loop * d - kTimeEps) {
        Render(loop, 0.0);
        if (killed) return;
        --loop;
        loopTime = d;
        OnLoopBack();
        if (killed) return;
    }
    loopTime = std::max(0.0, position - loop * d);
    Render(loop, d > 0 ? loopTime / d : 0.0);
}

// `killed` is set before onKill runs, so a Kill from inside that callback returns at once. Nothing
// is freed here, as the manager may be walking its list; its sweep does that later.
void TweenState::Kill(bool complete) {
    if (killed || !CheckTarget()) return;
    // SequenceState::Apply holds `busy` while it shows its entries, and carries out the postponed
    // completion when it is done.
    if (complete && busy) {
        // Asked from a callback while it is being shown: jumping now would show it inside itself.
        completeWhenFree = true;
        return;
    }
    if (complete) {
        // A tween still in its delay has not read its start value yet.
        if (!begun) Begin();
        if (!killed) {
            if (loops < 0) loops = loop + 1;  // endless: the current loop is the last
            GoTo(TotalLength());
        }
        if (!killed) FireComplete();
        if (killed) return;  // a callback ended it meanwhile
    }
    killed = true;
    onKill.Run();
}

// A value moved from its start to its end.
template <class T>
class ValueTween final : public TweenState {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue)
        : getter_(std::move(getter)), setter_(std::move(setter)), endValue_(endValue) {}

    // Runs when the delay is over, not when the tween is made, so the start is whatever the value
    // is by then.
    void OnBegin() override {
        if (!CheckTarget()) return;
        start_ = getter_();
        // From 3 with an end value of 2, a relative tween goes to 5 (change 2), an absolute one to
        // 2 (change -1).
        end_ = relative ? start_ + endValue_ : endValue_;
        change_ = end_ - start_;
    }

    void Apply(double e, int loopIndex) override {
        // Checked before the setter is used, because the transform helpers capture a bare
        // Transform pointer.
        if (!CheckTarget()) return;
        const float f = static_cast<float>(e);
        // Each loop adds the whole change again: from 0 with a change of 10, loop 2 at 0.5 gives
        // 25. Loop 0 needs no shift and takes the branches below.
        if (loopType == LoopType::Incremental && loopIndex > 0)
            setter_(start_ + change_ * (f + static_cast<float>(loopIndex)));
        else if (e == 1.0)
            setter_(end_);  // exactly, whatever the arithmetic below would round to
        else
            setter_(start_ + change_ * f);
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    // As the caller gave it; it becomes end_ in OnBegin, so SetRelative still counts until then.
    T endValue_;
    T start_{}, end_{}, change_{};
};

}  // namespace detail

using detail::CleanSeconds;

namespace {

template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    // Calling an empty std::function throws, so the mistake is caught here and not frames later
    // inside the manager's step.
    if (!getter || !setter) {
        log::Error("Tween: a tween needs both a getter and a setter");
        return {};
    }
    auto state = std::make_shared<detail::ValueTween<T>>(std::move(getter), std::move(setter), endValue);
    state->duration = CleanSeconds(duration);
    return Tweens().Add(std::move(state));
}

}  // namespace

// --- handle ---------------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (auto s = Lock()) s->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // Advance compares the delay only until the tween begins; later changes do not hold it back.
    if (auto s = Lock()) s->delay = CleanSeconds(seconds);
    return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto s = Lock()) {
        // Any negative count means endless and 0 becomes 1: -5 is stored as -1, 0 as 1, 3 as 3.
        s->loops = count < 0 ? -1 : std::max(count, 1);
        s->loopType = type;
    }
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (auto s = Lock()) s->relative = relative;
    return *this;
}
Tween& Tween::SetUpdateUnscaled(bool unscaled) {
    if (auto s = Lock()) s->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    if (auto s = Lock()) {
        // The pointer serves for matching in KillTweensOf; the life token is kept beside it and
        // must change together with it.
        s->target = target;
        s->targetLife = target ? target->Life() : nullptr;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto s = Lock()) s->onComplete.Set(std::move(fn));
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    // For a tween running on its own, this comes after the value is set and, on the last step,
    // before onComplete.
    if (auto s = Lock()) s->onUpdate.Set(std::move(fn));
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    // Runs after a natural end too, since Advance calls Kill(false) once onComplete has run.
    if (auto s = Lock()) s->onKill.Set(std::move(fn));
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto s = Lock()) s->Kill(complete);
}
void Tween::Pause() {
    // Step passes over a paused tween entirely, so its delay stands still as well.
    if (auto s = Lock()) s->paused = true;
}
void Tween::Play() {
    if (auto s = Lock()) s->paused = false;
}

bool Tween::IsActive() const {
    auto s = Lock();
    // A paused or still delayed tween is active. `completed` matters inside a sequence, where a
    // child that is done is not killed.
    return s && !s->killed && !s->completed;
}
bool Tween::IsPlaying() const {
    auto s = Lock();
    return s && !s->killed && !s->completed && !s->paused;
}
bool Tween::IsDone() const { return !IsActive(); }

// With a duration of 2 and 0.5 into the second loop, this gives 2.5 with loops and 0.5 without.
float Tween::Elapsed(bool includeLoops) const {
    auto s = Lock();
    if (!s) return 0;
    return static_cast<float>(includeLoops ? s->Position() : s->loopTime);
}
float Tween::Duration(bool includeLoops) const {
    auto s = Lock();
    if (!s) return 0;
    return static_cast<float>(includeLoops ? s->TotalLength() : s->duration);
}

// --- generic helpers ------------------------------------------------------------------------------

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return MakeValueTween<float>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 endValue, float duration) {
    return MakeValueTween<Vec2>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue, float duration) {
    return MakeValueTween<Vec3>(std::move(getter), std::move(setter), endValue, duration);
}
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
    return MakeValueTween<Color>(std::move(getter), std::move(setter), endValue, duration);
}

// Keeps a pointer to `value` and sets no target, so the float must outlive the tween, or the tween
// must be killed first.
Tween DoFloat(float& value, float endValue, float duration) {
    float* v = &value;
    return To([v] { return *v; }, [v](float x) { *v = x; }, endValue, duration);
}
Tween DoFloat(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return To(std::move(getter), std::move(setter), endValue, duration);
}
Tween DoFade(std::function<float()> getAlpha, std::function<void(float)> setAlpha, float endAlpha, float duration) {
    return To(std::move(getAlpha), std::move(setAlpha), endAlpha, duration);
}
Tween DoFadeColor(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration) {
    // Needed here because the lambdas below are never empty, so the check in MakeValueTween could
    // not notice a missing function.
    if (!getter || !setter) {
        log::Error("Tween: a fade needs both a getter and a setter");
        return {};
    }
    // The colour is read afresh at each step and only its alpha replaced, so red, green and blue
    // may change meanwhile. Both lambdas need the getter, hence the copies.
    return To([getter] { return getter().a; },
              [getter, setter = std::move(setter)](float a) { setter(getter().WithAlpha(a)); }, endAlpha,
              duration);
}
Tween DoColor(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
    return To(std::move(getter), std::move(setter), endValue, duration);
}

// --- transforms -----------------------------------------------------------------------------------

namespace {

// Sets the game object as target, so KillTweensOf on that object finds the tween and CheckTarget
// has something to check.
template <class T>
Tween OnTransform(Transform& t, std::function<T()> getter, std::function<void(T)> setter, T endValue,
                  float duration) {
    return To(std::move(getter), std::move(setter), endValue, duration).SetTarget(&t.gameObject());
}

}  // namespace

Tween DoMove(Transform& transform, Vec3 endValue, float duration) {
    Transform* t = &transform;
    return OnTransform<Vec3>(
        transform, [t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, endValue, duration);
}
Tween DoLocalMove(Transform& transform, Vec3 endValue, float duration) {
    Transform* t = &transform;
    return OnTransform<Vec3>(
        transform, [t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, endValue,
        duration);
}
Tween DoMoveX(Transform& transform, float endValue, float duration) {
    Transform* t = &transform;
    return OnTransform<float>(
        transform, [t] { return t->position().x; },
        [t](float x) {
            // Reading the position again keeps the other axes as they are now, so an X and a Y
            // tween can run together on one transform.
            Vec3 p = t->position();
            p.x = x;
            t->SetPosition(p);
        },
        endValue, duration);
}
Tween DoMoveY(Transform& transform, float endValue, float duration) {
    Transform* t = &transform;
    return OnTransform<float>(
        transform, [t] { return t->position().y; },
        [t](float y) {
            Vec3 p = t->position();
            p.y = y;
            t->SetPosition(p);
        },
        endValue, duration);
}
Tween DoLocalMoveX(Transform& transform, float endValue, float duration) {
    Transform* t = &transform;
    return OnTransform<float>(
        transform, [t] { return t->localPosition().x; },
        [t](float x) {
            // Only x is replaced, as in DoMoveX, but in the parent's space.
            Vec3 p = t->localPosition();
            p.x = x;
            t->SetLocalPosition(p);
        },
        endValue, duration);
}
Tween DoLocalMoveY(Transform& transform, float endValue, float duration) {
    Transform* t = &transform;
    return OnTransform<float>(
        transform, [t] { return t->localPosition().y; },
        [t](float y) {
            Vec3 p = t->localPosition();
            p.y = y;
            t->SetLocalPosition(p);
        },
        endValue, duration);
}
Tween DoScale(Transform& transform, Vec3 endValue, float duration) {
    Transform* t = &transform;
    return OnTransform<Vec3>(
        transform, [t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, endValue, duration);
}
Tween DoScale(Transform& transform, float endValue, float duration) {
    return DoScale(transform, Vec3{endValue, endValue, endValue}, duration);
}
// Each angle is moved as a plain number, with no search for the shorter way round: from 350 to 10
// it turns back through 340 degrees.
Tween DoRotate(Transform& transform, Vec3 endEuler, float duration) {
    Transform* t = &transform;
    return OnTransform<Vec3>(
        transform, [t] { return t->eulerAngles(); }, [t](Vec3 v) { t->SetEulerAngles(v); }, endEuler, duration);
}
Tween DoLocalRotate(Transform& transform, Vec3 endEuler, float duration) {
    Transform* t = &transform;
    return OnTransform<Vec3>(
        transform, [t] { return t->localEulerAngles(); }, [t](Vec3 v) { t->SetLocalEulerAngles(v); }, endEuler,
        duration);
}

}  // namespace engine
