#pragma once
// Inside the tween system: the state behind a Tween handle, shared by tweens, sequences, the manager
// and shakes and punches.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/anim/Tween.h"

namespace engine {

namespace detail {

// Times this close count as equal, so that a tween lands on its end on the frame its duration
// elapses even though frame times are floats.
inline constexpr double kTimeEps = 1e-5;
// Endless loops of a tiny duration must not stall a frame.
inline constexpr int kMaxLoopsPerStep = 1000;
inline constexpr double kForever = std::numeric_limits<double>::infinity();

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

    void Adopt(std::shared_ptr<TweenState> child, double at);
    void AddCallback(std::function<void()> fn, double at);
    void AddInterval(double seconds);
    void Prepend(double seconds);
    void OnBegin() override;
    void Apply(double e, int) override;

    // The next loop starts over when it is first shown, so the frame a loop ends on shows its end.
    // Yoyo needs nothing: the next loop simply plays backwards.
    void OnLoopStart() override { loopPending_ = loopType != LoopType::Yoyo; }
    void OnLoopBack() override;
    void Reset() override;
    int KillChildrenOf(const Object* t, bool complete) override;

private:
    // Restart puts every value back to where the loop began; Incremental lets each tween read its
    // start again from where the last loop left it.
    void StartLoopAgain();
    bool CanChange() const;
    void Place(Entry entry);
    void RenderChild(TweenState& c, double local);

    std::vector<Entry> entries_;
    double shown_ = -1;  // the time last shown; below zero before the first
    bool loopPending_ = false;
};

inline bool TweenState::Ended() const { return killed || (owner && owner->Ended()); }

inline double CleanSeconds(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0; }

}  // namespace detail

}  // namespace engine
