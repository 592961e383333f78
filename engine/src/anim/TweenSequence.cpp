// Sequences: tweens and callbacks placed on one timeline.
#include "TweenState.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {

void SequenceState::Adopt(std::shared_ptr<TweenState> child, double at) {
    if (!CanChange()) return;
    if (!child) {
        log::Error("Sequence: the tween to add has already ended");
        return;
    }
    if (child->killed || child->begun || child->owner) {
        log::Error("Sequence: only a tween that has not started and is in no sequence can be added");
        return;
    }
    // Looks up through the owners too: if A holds B, adding A to B is refused. Such a ring would
    // keep itself alive and make every walk along the owners endless.
    for (const TweenState* s = this; s; s = s->owner)
        if (s == child.get()) {
            log::Error("Sequence: a sequence cannot contain itself");
            return;
        }
    // From here the manager's Step skips the tween and drops it from its list; the entry keeps it
    // alive.
    child->owner = this;
    // Delay already counted by the manager is dropped, as RenderChild measures the delay on the
    // sequence's own time.
    child->delayElapsed = 0;
    Place(Entry{at, std::move(child), {}});
}

void SequenceState::AddCallback(std::function<void()> fn, double at) {
    if (!fn || !CanChange()) return;
    Place(Entry{at, nullptr, std::move(fn)});
}

// lastStart stays put, so a Join after an interval still lines up with the last entry.
void SequenceState::AddInterval(double seconds) {
    if (CanChange()) duration += seconds;
}

void SequenceState::Prepend(double seconds) {
    if (!CanChange()) return;
    for (Entry& e : entries_) e.at += seconds;
    lastStart += seconds;
    duration += seconds;
}

void SequenceState::OnBegin() {
    for (Entry& e : entries_) {
        if (e.tween && e.tween->loops < 0) {
            log::Warning("Sequence: an endless tween inside a sequence plays one loop");
            e.tween->loops = 1;
        }
        // Lengths may have changed through the children's handles since they were placed, so they
        // are measured again.
        duration = std::max(duration, e.at + e.Length());
    }
    // Below 0, so that entries at time 0 count as not yet shown.
    shown_ = -1;
}

// Brings the timeline from shown_ to the new time. Forwards, it takes entries that overlap the
// stretch between: going from 0.9 to 1.1 runs a callback at 1.0, and the next step skips it.
// Backwards, callbacks do not run.
void SequenceState::Apply(double e, int) {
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
        // Latest first, so where two tweens share a value the earlier one has the last word.
        for (size_t i = entries_.size(); i-- > 0 && !Ended();) {
            Entry& en = entries_[i];
            if (!en.tween || en.at + en.Length() < t - kTimeEps || en.at >= shown_ - kTimeEps) continue;
            RenderChild(*en.tween, t - en.at);
        }
    }
    // Must be stored before the Kill below, which can come back into Apply through GoTo.
    shown_ = t;
    busy = false;
    if (completeWhenFree && !killed) {
        // Cleared first, or the nested Apply would ask for completion again.
        completeWhenFree = false;
        Kill(true);
    }
}

void SequenceState::OnLoopBack() {
    loopPending_ = false;
    // The earlier loop is entered from its end, so Apply has to see time running down from there.
    shown_ = duration;
}

void SequenceState::Reset() {
    TweenState::Reset();
    for (Entry& e : entries_)
        if (e.tween) e.tween->Reset();
    shown_ = -1;
    loopPending_ = false;
}

int SequenceState::KillChildrenOf(const Object* t, bool complete) {
    int n = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        TweenState* c = entries_[i].tween.get();
        if (!c || c->killed) continue;
        // A matching child counts as one and is not searched further; others are searched for
        // nested matches.
        if (c->target == t) {
            c->Kill(complete);
            ++n;
        } else {
            n += c->KillChildrenOf(t, complete);
        }
    }
    return n;
}

// Goes from last to first, so the earliest tween of a shared value puts its start back last.
// Children that never began have nothing to undo.
void SequenceState::StartLoopAgain() {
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

// Owners are checked too, because a nested sequence's length is part of its parent's timeline.
bool SequenceState::CanChange() const {
    for (const TweenState* s = this; s; s = s->owner)
        if (s->begun || s->killed) {
            log::Error("Sequence: a sequence cannot change once it has started or ended");
            return false;
        }
    return true;
}

void SequenceState::Place(Entry entry) {
    duration = std::max(duration, entry.at + entry.Length());
    // Follows the entry added last, not the latest in time: after an insert at 0.5, Join also
    // starts at 0.5.
    lastStart = entry.at;
    // Kept in time order; entries at the same time stay in the order they were added.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.at,
                               [](double t, const Entry& e) { return t < e.at; });
    entries_.insert(at, std::move(entry));
}

void SequenceState::RenderChild(TweenState& c, double local) {
    if (c.killed || !c.CheckTarget()) return;
    // Time past the child's own delay: placed at 2 with a delay of 0.5, it is 0.5 in when the
    // sequence is at 3.
    const double u = local - c.delay;
    if (!c.begun) {
        if (u < -kTimeEps) return;  // still in its delay
        c.Begin();
        if (c.killed) return;
    }
    // The clamp lets a large step finish the child exactly at its end, and a step back past its
    // place return it to its start.
    c.GoTo(std::clamp(u, 0.0, c.PlacedLength() - c.delay));
    if (c.killed) return;
    c.onUpdate.Run();
    // Unlike Advance, this does not kill the finished child: another loop or a backward pass may
    // need it.
    if (!c.killed && c.finished) c.FireComplete();
}

}  // namespace detail

using detail::CleanSeconds;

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
    // Taken before the state is moved away. If Add drops the state, this expires and calls on the
    // returned sequence do nothing.
    std::weak_ptr<detail::TweenState> handle = state;
    Tweens().Add(std::move(state));
    return Sequence(handle);
}

}  // namespace engine
