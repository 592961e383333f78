#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {

namespace detail {

namespace {
// Times this close count as equal, so that a tween lands on its end on the frame its duration
// elapses even though frame times are floats.
constexpr double kTimeEps = 1e-5;
// Endless loops of a tiny duration must not stall a frame.
constexpr int kMaxLoopsPerStep = 1000;
constexpr double kForever = std::numeric_limits<double>::infinity();
}  // namespace

class SequenceState;

// A callback that may replace or clear itself while it runs.
struct Callback {
    std::function<void()> fn;
    unsigned version = 0;  // bumped when it is replaced

    void Set(std::function<void()> f) {
        fn = std::move(f);
        ++version;
    }
    void Run() {
        if (!fn) return;
        std::function<void()> running = std::move(fn);
        fn = nullptr;
        const unsigned v = version;
        running();
        if (version == v) fn = std::move(running);
    }
};

// One tween: its settings, where it stands, and how it shows a value (in the subclasses).
struct TweenState {
    virtual ~TweenState() = default;

    Ease ease = Ease::Unset;
    double delay = 0;
    double duration = 0;  // of one loop
    int loops = 1;        // -1: endless
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool unscaled = false;
    const Object* target = nullptr;
    std::shared_ptr<LifeToken> targetLife;
    Callback onComplete, onUpdate, onKill;

    SequenceState* owner = nullptr;  // the sequence it belongs to
    int createdFrame = 0;
    double delayElapsed = 0;
    int loop = 0;
    double loopTime = 0;
    bool begun = false;      // the start value has been read
    bool finished = false;   // at the end of its last loop
    bool completed = false;  // OnComplete has run since it last went backwards
    bool killed = false;
    bool paused = false;
    bool busy = false;              // showing a value, which may call back into user code
    bool completeWhenFree = false;  // Kill(true) asked for meanwhile

    // A zero-length tween has nothing to repeat.
    int LoopCount() const { return duration <= 0 ? 1 : loops; }
    double Position() const { return loop * duration + loopTime; }
    double TotalLength() const {
        const int n = LoopCount();
        return n < 0 ? kForever : duration * n;
    }
    // Its length on a sequence's timeline, delay included.
    double PlacedLength() const { return delay + duration * std::max(LoopCount(), 1); }

    bool Ended() const;
    // False when the target is gone; the tween then ends without another call to anything of it.
    bool CheckTarget() {
        if (!targetLife || targetLife->alive) return true;
        killed = true;
        return false;
    }

    void Begin() {
        begun = true;
        OnBegin();
    }
    // Moves to `position` seconds along its loops (delay not included), showing the value there.
    void GoTo(double position);
    void FireComplete() {
        if (completed) return;
        completed = true;
        onComplete.Run();
    }
    void Kill(bool complete);

    // Back to before it began: it reads its start value again when next reached.
    virtual void Reset() {
        begun = finished = completed = false;
        loop = 0;
        loopTime = 0;
        delayElapsed = 0;
    }
    virtual Ease DefaultEase() const { return Ease::OutQuad; }
    virtual SequenceState* AsSequence() { return nullptr; }
    virtual void OnBegin() {}
    // Shows the value at eased progress `e` of loop `loopIndex`.
    virtual void Apply(double e, int loopIndex) = 0;
    // Going forward into a new loop, or backwards into the end of the previous one.
    virtual void OnLoopStart() {}
    virtual void OnLoopBack() {}
    virtual int KillChildrenOf(const Object*, bool) { return 0; }

private:
    void Render(int loopIndex, double t) {
        if (loopType == LoopType::Yoyo && loopIndex % 2 == 1) t = 1.0 - t;
        const Ease e = ease == Ease::Unset ? DefaultEase() : ease;
        // Linear stays in double, so sequence callbacks fall on the frame they are due.
        Apply(e == Ease::Linear ? std::clamp(t, 0.0, 1.0) : Evaluate(e, static_cast<float>(t)), loopIndex);
    }
};

void TweenState::GoTo(double position) {
    const int count = LoopCount();
    const double d = std::max(duration, 0.0);
    position = std::clamp(position, 0.0, TotalLength());
    if (position >= Position()) {
        for (int guard = 0;; ++guard) {
            const double loopStart = loop * d;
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
            if (guard >= kMaxLoopsPerStep) return;
            ++loop;
            loopTime = 0;
            OnLoopStart();
            if (killed || position <= loop * d + kTimeEps) return;
        }
    }
    // Backwards: only a parent sequence playing in reverse does this.
    finished = false;
    completed = false;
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

void TweenState::Kill(bool complete) {
    if (killed || !CheckTarget()) return;
    if (complete && busy) {
        // Asked from a callback while it is being shown: jumping now would show it inside itself.
        completeWhenFree = true;
        return;
    }
    if (complete) {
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

    void OnBegin() override {
        if (!CheckTarget()) return;
        start_ = getter_();
        end_ = relative ? start_ + endValue_ : endValue_;
        change_ = end_ - start_;
    }

    void Apply(double e, int loopIndex) override {
        if (!CheckTarget()) return;
        const float f = static_cast<float>(e);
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
    T endValue_;
    T start_{}, end_{}, change_{};
};

// A value taken along offsets from its start (shakes and punches), back to the start at the end.
class PathTween final : public TweenState {
public:
    // `points[i]` is reached at progress `ends[i]`; the last point is zero and the last end is 1.
    PathTween(std::function<Vec3()> getter, std::function<void(Vec3)> setter, std::vector<Vec3> points,
              std::vector<float> ends, Ease firstSegment, Ease otherSegments)
        : getter_(std::move(getter)),
          setter_(std::move(setter)),
          points_(std::move(points)),
          ends_(std::move(ends)),
          firstSegment_(firstSegment),
          otherSegments_(otherSegments) {}

    Ease DefaultEase() const override { return Ease::Linear; }
    void OnBegin() override {
        if (CheckTarget()) start_ = getter_();
    }
    void Apply(double e, int) override {
        if (CheckTarget()) setter_(start_ + OffsetAt(static_cast<float>(e)));
    }

private:
    Vec3 OffsetAt(float e) const {
        if (!(e > 0.0f) || e >= 1.0f || points_.empty()) return {};
        size_t i = 0;
        while (i + 1 < ends_.size() && e > ends_[i]) ++i;
        const float from = i > 0 ? ends_[i - 1] : 0.0f;
        const float to = ends_[i];
        const Vec3 a = i > 0 ? points_[i - 1] : Vec3{};
        const float local = to > from ? (e - from) / (to - from) : 1.0f;
        // Each segment stays between its two points, so the value never leaves their reach.
        return Vec3::Lerp(a, points_[i], Evaluate(i == 0 ? firstSegment_ : otherSegments_, local));
    }

    std::function<Vec3()> getter_;
    std::function<void(Vec3)> setter_;
    std::vector<Vec3> points_;
    std::vector<float> ends_;
    Ease firstSegment_, otherSegments_;
    Vec3 start_{};
};

// Tweens and callbacks placed on one timeline.
class SequenceState final : public TweenState {
public:
    struct Entry {
        double at = 0;
        std::shared_ptr<TweenState> tween;  // or
        std::function<void()> callback;
        double Length() const { return tween ? tween->PlacedLength() : 0.0; }
    };

    double lastStart = 0;  // where Join places a tween

    Ease DefaultEase() const override { return Ease::Linear; }
    SequenceState* AsSequence() override { return this; }

    void Adopt(std::shared_ptr<TweenState> child, double at) {
        if (!CanChange()) return;
        if (!child) {
            log::Error("Sequence: the tween to add has already ended");
            return;
        }
        if (child->killed || child->begun || child->owner) {
            log::Error("Sequence: only a tween that has not started and is in no sequence can be added");
            return;
        }
        for (const TweenState* s = this; s; s = s->owner)
            if (s == child.get()) {
                log::Error("Sequence: a sequence cannot contain itself");
                return;
            }
        child->owner = this;
        child->delayElapsed = 0;
        Place(Entry{at, std::move(child), {}});
    }

    void AddCallback(std::function<void()> fn, double at) {
        if (!fn || !CanChange()) return;
        Place(Entry{at, nullptr, std::move(fn)});
    }

    void AddInterval(double seconds) {
        if (CanChange()) duration += seconds;
    }

    void Prepend(double seconds) {
        if (!CanChange()) return;
        for (Entry& e : entries_) e.at += seconds;
        lastStart += seconds;
        duration += seconds;
    }

    void OnBegin() override {
        for (Entry& e : entries_) {
            if (e.tween && e.tween->loops < 0) {
                log::Warning("Sequence: an endless tween inside a sequence plays one loop");
                e.tween->loops = 1;
            }
            duration = std::max(duration, e.at + e.Length());
        }
        shown_ = -1;
    }

    void Apply(double e, int) override {
        busy = true;
        if (loopPending_) StartLoopAgain();
        const double t = std::clamp(e * duration, 0.0, duration);
        if (t > shown_) {
            // In time order, so that a later tween of the same value wins.
            for (size_t i = 0; i < entries_.size() && !Ended(); ++i) {
                Entry& en = entries_[i];
                if (en.at > t + kTimeEps || en.at + en.Length() <= shown_ + kTimeEps) continue;
                if (en.tween)
                    RenderChild(*en.tween, t - en.at);
                else
                    en.callback();
            }
        } else if (t < shown_) {
            for (size_t i = entries_.size(); i-- > 0 && !Ended();) {
                Entry& en = entries_[i];
                if (!en.tween || en.at + en.Length() < t - kTimeEps || en.at >= shown_ - kTimeEps) continue;
                RenderChild(*en.tween, t - en.at);
            }
        }
        shown_ = t;
        busy = false;
        if (completeWhenFree && !killed) {
            completeWhenFree = false;
            Kill(true);
        }
    }

    // The next loop starts over when it is first shown, so the frame a loop ends on shows its end.
    // Yoyo needs nothing: the next loop simply plays backwards.
    void OnLoopStart() override { loopPending_ = loopType != LoopType::Yoyo; }
    void OnLoopBack() override {
        loopPending_ = false;
        shown_ = duration;
    }

    void Reset() override {
        TweenState::Reset();
        for (Entry& e : entries_)
            if (e.tween) e.tween->Reset();
        shown_ = -1;
        loopPending_ = false;
    }

    int KillChildrenOf(const Object* t, bool complete) override {
        int n = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            TweenState* c = entries_[i].tween.get();
            if (!c || c->killed) continue;
            if (c->target == t) {
                c->Kill(complete);
                ++n;
            } else {
                n += c->KillChildrenOf(t, complete);
            }
        }
        return n;
    }

private:
    // Restart puts every value back to where the loop began; Incremental lets each tween read its
    // start again from where the last loop left it.
    void StartLoopAgain() {
        loopPending_ = false;
        for (size_t i = entries_.size(); i-- > 0 && !Ended();) {
            TweenState* c = entries_[i].tween.get();
            if (!c || c->killed || !c->begun) continue;
            if (loopType == LoopType::Restart)
                c->GoTo(0);
            else
                c->Reset();
        }
        shown_ = -1;
    }

    bool CanChange() const {
        for (const TweenState* s = this; s; s = s->owner)
            if (s->begun || s->killed) {
                log::Error("Sequence: a sequence cannot change once it has started or ended");
                return false;
            }
        return true;
    }

    void Place(Entry entry) {
        duration = std::max(duration, entry.at + entry.Length());
        lastStart = entry.at;
        // Kept in time order; entries at the same time stay in the order they were added.
        auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.at,
                                   [](double t, const Entry& e) { return t < e.at; });
        entries_.insert(at, std::move(entry));
    }

    void RenderChild(TweenState& c, double local) {
        if (c.killed || !c.CheckTarget()) return;
        const double u = local - c.delay;
        if (!c.begun) {
            if (u < -kTimeEps) return;  // still in its delay
            c.Begin();
            if (c.killed) return;
        }
        c.GoTo(std::clamp(u, 0.0, c.PlacedLength() - c.delay));
        if (c.killed) return;
        c.onUpdate.Run();
        if (!c.killed && c.finished) c.FireComplete();
    }

    std::vector<Entry> entries_;
    double shown_ = -1;  // the time last shown; below zero before the first
    bool loopPending_ = false;
};

bool TweenState::Ended() const { return killed || (owner && owner->Ended()); }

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

namespace {

double CleanSeconds(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0; }

template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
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
    if (auto s = Lock()) s->delay = CleanSeconds(seconds);
    return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto s = Lock()) {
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
    if (auto s = Lock()) s->onUpdate.Set(std::move(fn));
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (auto s = Lock()) s->onKill.Set(std::move(fn));
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto s = Lock()) s->Kill(complete);
}
void Tween::Pause() {
    if (auto s = Lock()) s->paused = true;
}
void Tween::Play() {
    if (auto s = Lock()) s->paused = false;
}

bool Tween::IsActive() const {
    auto s = Lock();
    return s && !s->killed && !s->completed;
}
bool Tween::IsPlaying() const {
    auto s = Lock();
    return s && !s->killed && !s->completed && !s->paused;
}
bool Tween::IsDone() const { return !IsActive(); }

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

// --- sequence -------------------------------------------------------------------------------------

Sequence& Sequence::Append(const Tween& tween) {
    if (auto s = Lock())
        if (auto* seq = s->AsSequence()) seq->Adopt(tween.Lock(), seq->duration);
    return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
    if (auto s = Lock())
        if (auto* seq = s->AsSequence()) seq->Adopt(tween.Lock(), seq->lastStart);
    return *this;
}
Sequence& Sequence::Insert(float atTime, const Tween& tween) {
    if (auto s = Lock())
        if (auto* seq = s->AsSequence()) seq->Adopt(tween.Lock(), CleanSeconds(atTime));
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto s = Lock())
        if (auto* seq = s->AsSequence()) seq->AddInterval(CleanSeconds(seconds));
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (auto s = Lock())
        if (auto* seq = s->AsSequence()) seq->Prepend(CleanSeconds(seconds));
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto s = Lock())
        if (auto* seq = s->AsSequence()) seq->AddCallback(std::move(fn), seq->duration);
    return *this;
}
Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    if (auto s = Lock())
        if (auto* seq = s->AsSequence()) seq->AddCallback(std::move(fn), CleanSeconds(atTime));
    return *this;
}

Sequence MakeSequence() {
    auto state = std::make_shared<detail::SequenceState>();
    std::weak_ptr<detail::TweenState> handle = state;
    Tweens().Add(std::move(state));
    return Sequence(handle);
}

// --- manager --------------------------------------------------------------------------------------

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
    if (!getter || !setter) {
        log::Error("Tween: a fade needs both a getter and a setter");
        return {};
    }
    return To([getter] { return getter().a; },
              [getter, setter = std::move(setter)](float a) { setter(getter().WithAlpha(a)); }, endAlpha,
              duration);
}
Tween DoColor(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
    return To(std::move(getter), std::move(setter), endValue, duration);
}

// --- shake and punch ------------------------------------------------------------------------------

namespace {

constexpr int kMaxPathPoints = 10000;

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 RandomDirection(Random& rng) {
    const float z = rng.Range(-1.0f, 1.0f);
    const float a = rng.Range(0.0f, 2.0f * kPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// `dir` flipped, then turned by up to `maxDegrees` about a random axis across it.
Vec3 TurnAway(Vec3 dir, float maxDegrees, Random& rng) {
    const Vec3 back = -dir;
    Vec3 side{};
    for (int tries = 0; tries < 4 && side.SqrLength() < 1e-6f; ++tries) {
        const Vec3 u = RandomDirection(rng);
        side = u - back * Dot(u, back);
    }
    if (side.SqrLength() < 1e-6f) side = std::fabs(back.z) < 0.9f ? Vec3{-back.y, back.x, 0} : Vec3{0, -back.z, back.y};
    side = side.Normalized();
    const float a = rng.Range(-maxDegrees, maxDegrees) * kDeg2Rad;
    return (back * std::cos(a) + side * std::sin(a)).Normalized();
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
Vec3 Finite(Vec3 v) { return {Finite(v.x, 0), Finite(v.y, 0), Finite(v.z, 0)}; }

// The offsets a shake visits. The direction works in the axes that have a strength: along one axis
// it swings from side to side, reaching cos(random turn) of the strength; in two or three it turns
// away from the last direction by up to `randomness` degrees.
std::vector<Vec3> ShakeOffsets(int count, Vec3 strength, float randomness, bool fadeOut) {
    Random& rng = Random::Shared();
    const float s[3] = {strength.x, strength.y, strength.z};
    int axes[3] = {0, 0, 0};
    int used = 0;
    for (int i = 0; i < 3; ++i)
        if (s[i] != 0) axes[used++] = i;

    std::vector<Vec3> points;
    points.reserve(static_cast<size_t>(count) + 1);
    float side = rng.Value() < 0.5f ? -1.0f : 1.0f;
    float angle = rng.Range(0.0f, 360.0f);
    Vec3 dir = RandomDirection(rng);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            side = -side;
            angle += 180.0f + rng.Range(-randomness, randomness);
            dir = TurnAway(dir, randomness, rng);
        }
        float c[3] = {0, 0, 0};
        if (used == 1) {
            c[axes[0]] = side * std::cos(rng.Range(-randomness, randomness) * kDeg2Rad);
        } else if (used == 2) {
            c[axes[0]] = std::cos(angle * kDeg2Rad);
            c[axes[1]] = std::sin(angle * kDeg2Rad);
        } else if (used == 3) {
            c[0] = dir.x;
            c[1] = dir.y;
            c[2] = dir.z;
        }
        const float reach = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
        points.push_back(Vec3{c[0] * s[0], c[1] * s[1], c[2] * s[2]} * reach);
    }
    points.push_back({});
    return points;
}

// Progress at which each point is reached, from segment weights.
std::vector<float> Ends(const std::vector<float>& weights) {
    std::vector<float> ends;
    ends.reserve(weights.size());
    float total = 0;
    for (float w : weights) total += w;
    float sum = 0;
    for (float w : weights) {
        sum += w;
        ends.push_back(sum / total);
    }
    ends.back() = 1.0f;
    return ends;
}

Tween MakePathTween(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration,
                    std::vector<Vec3> points, const std::vector<float>& weights, Ease first, Ease others) {
    if (!getter || !setter) {
        log::Error("Tween: a shake or punch needs both a getter and a setter");
        return {};
    }
    auto state = std::make_shared<detail::PathTween>(std::move(getter), std::move(setter), std::move(points),
                                                     Ends(weights), first, others);
    state->duration = CleanSeconds(duration);
    return Tweens().Add(std::move(state));
}

}  // namespace

Tween DoShake(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration, Vec3 strength,
              int vibrato, float randomness, bool fadeOut) {
    const double seconds = CleanSeconds(duration);
    const int count = static_cast<int>(
        std::clamp(std::lround(std::max(vibrato, 0) * seconds), 1L, static_cast<long>(kMaxPathPoints)));
    const float turn = std::clamp(Finite(randomness, 90.0f), 0.0f, 180.0f);
    // Equal time to each offset, then equal time back to the start.
    return MakePathTween(std::move(getter), std::move(setter), duration,
                         ShakeOffsets(count, Finite(strength), turn, fadeOut),
                         std::vector<float>(static_cast<size_t>(count) + 1, 1.0f), Ease::Linear, Ease::Linear);
}

Tween DoPunch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch, float duration,
              int vibrato, float elasticity) {
    // `vibrato` oscillations as 2 * vibrato swings: out to `punch`, back past the start by `elasticity`
    // of that, out again a little less... the reach falling linearly, then home. The first swing and
    // the way home are quarter waves, the others half waves, so every oscillation takes the same time.
    const int swings = 2 * std::clamp(vibrato, 1, kMaxPathPoints / 2);
    const float back = std::clamp(Finite(elasticity, 1.0f), 0.0f, 1.0f);
    const Vec3 p = Finite(punch);
    std::vector<Vec3> points;
    std::vector<float> weights;
    points.reserve(static_cast<size_t>(swings) + 1);
    weights.reserve(static_cast<size_t>(swings) + 1);
    for (int k = 0; k < swings; ++k) {
        const float reach = 1.0f - static_cast<float>(k) / static_cast<float>(swings);
        points.push_back(p * (k % 2 == 0 ? reach : -reach * back));
        weights.push_back(k == 0 ? 1.0f : 2.0f);
    }
    points.push_back({});
    weights.push_back(1.0f);
    // Sine-shaped swings: fast through the start, slowing to a stop at each end.
    return MakePathTween(std::move(getter), std::move(setter), duration, std::move(points), weights, Ease::OutSine,
                         Ease::InOutSine);
}

// --- transforms -----------------------------------------------------------------------------------

namespace {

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

Tween DoShakePosition(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
    Transform* t = &transform;
    return DoShake([t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, duration, strength,
                   vibrato, randomness, fadeOut)
        .SetTarget(&transform.gameObject());
}
Tween DoShakeRotation(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness,
                      bool fadeOut) {
    Transform* t = &transform;
    return DoShake([t] { return t->localEulerAngles(); }, [t](Vec3 v) { t->SetLocalEulerAngles(v); }, duration,
                   strength, vibrato, randomness, fadeOut)
        .SetTarget(&transform.gameObject());
}
Tween DoPunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &transform;
    return DoPunch([t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, punch, duration,
                   vibrato, elasticity)
        .SetTarget(&transform.gameObject());
}
Tween DoPunchRotation(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &transform;
    return DoPunch([t] { return t->localEulerAngles(); }, [t](Vec3 v) { t->SetLocalEulerAngles(v); }, punch,
                   duration, vibrato, elasticity)
        .SetTarget(&transform.gameObject());
}
Tween DoPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* t = &transform;
    return DoPunch([t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, punch, duration, vibrato,
                   elasticity)
        .SetTarget(&transform.gameObject());
}

}  // namespace engine
