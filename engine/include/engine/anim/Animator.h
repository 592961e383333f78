#pragma once
// The animation controller: a list of named states, each playing one clip, played by name.
//
// Playback runs in OnUpdate, once per frame, so animation events are called during the update
// phase. The first evaluation of a state applies the values at its start time and calls the
// events at that time; later ones advance by the frame's time and call every event crossed, each
// exactly once (once per loop for looping clips).
//
// Deactivating the object pauses playback; reactivating it resumes the same state where it was.
// The default state plays only when the animator is first enabled with nothing requested. A state's
// `next` starts at the evaluation after the one that ended it (so a chain never spins in one frame).
// A frame spanning many loops of a tiny clip calls the events of at most 16 of them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Event.h"
#include "engine/content/FieldSetter.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

// A way out of a state when a trigger is set: the state `to` starts from its beginning.
struct AnimatorTransition {
    std::string trigger;
    std::string to;

    void Fields(FieldVisitor& v);
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;
    std::string next;  // played when a non-looping clip ends; "" to hold the last frame
    std::vector<AnimatorTransition> transitions;

    void Fields(FieldVisitor& v);
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    TOBBI_COMPONENT(Animator)

    std::vector<AnimatorState> controller;
    std::string defaultState;  // "" for the first state
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;  // authored as "normal" / "unscaledTime"

    // Raised with the state's name when a non-looping state reaches its end.
    Event<std::string_view> stateFinished;

    void Fields(FieldVisitor& v) override;

    // Starts `state` from the beginning (or at `normalizedTime`, 0..1) at the next evaluation;
    // playing the current state again restarts it. Fine before the first update; on an inactive
    // object the state starts when it is next active. An unknown name is reported once and changes
    // nothing.
    void Play(std::string_view state, float normalizedTime = 0);
    // Sets a trigger: at the next evaluation the current state leaves by its transition on that
    // trigger, which uses it up. A trigger the current state has no transition for stays set until a
    // later state uses it or ResetTrigger clears it. Setting a set trigger changes nothing.
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const;
    // The state playing, or the one requested to play next; "" before any.
    std::string_view CurrentState() const;
    // The state is current and has not reached its end (looping states never do).
    bool IsPlaying(std::string_view state) const;
    // Position in the current state's clip, 0..1 (within the current loop for looping clips).
    float NormalizedTime() const;
    // A multiplier on every state's own speed. Negative speeds count as 0 (no reverse playback).
    void SetSpeed(float speed) { speed_ = speed; }
    float speed() const { return speed_; }
    bool HasState(std::string_view name) const;
    // Looks up the current state's targets again (after children were added, renamed or replaced).
    void Rebind();
    // Resolves asset keys for this animator; without one, the default resolver is used.
    void SetAssetResolver(AssetResolver resolver) { resolver_ = std::move(resolver); }

    void OnEnable() override;
    void OnUpdate() override;
    // The state playing and how far into it, for the automation tree.
    void RuntimeState(StateWriter& w) const override;

private:
    // One track, its target found once when the state starts.
    struct Binding {
        size_t track = 0;  // index in the current clip; indices survive the clip's vectors growing
        TrackTarget target = TrackTarget::Invalid;
        Ref<SceneObject> object;
        FieldBinding field;
        std::vector<std::shared_ptr<void>> assets;  // per key, for asset fields
        bool stepped = false;
    };

    int FindState(std::string_view name) const;
    void Evaluate(float dt);
    void Begin(int state, float normalizedTime);
    void Bind();
    void BindTrack(size_t track);
    void Apply(float time);
    void ApplyBinding(const Binding& b, float time);
    // Calls the events with from < time <= to (from <= time when `includeFrom`). False when one of
    // them interrupted playback (a new state was requested or the animator was destroyed).
    bool FireEvents(float from, float to, bool includeFrom);
    bool CallEvent(size_t index);
    void Finish();
    // Leaves the current state by the transition of a set trigger, if it has one.
    void TakeTrigger();
    bool StillPlaying(unsigned serial, const std::shared_ptr<LifeToken>& life) const;

    int current_ = -1;
    int pending_ = -1;
    float pendingNormalized_ = 0;
    bool wantDefault_ = false;
    bool finished_ = false;
    float time_ = 0;
    float speed_ = 1;
    unsigned serial_ = 0;  // bumped by every Play and state start, so events notice a switch
    std::vector<Binding> bindings_;
    // Of the current clip; built when it starts, not on Rebind, which an event may call.
    std::vector<MethodArg> eventArgs_;
    std::vector<std::string> reportedStates_, reportedMethods_;
    std::vector<std::string> triggers_;
    std::string finishedName_;
    AssetResolver resolver_;
};

}  // namespace engine
