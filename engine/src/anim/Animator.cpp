/*
 * Plays the clips of a small state machine on a scene object, moving transforms, setting component
 * fields and calling methods at event times. Play and triggers only record a pending state; the
 * next Evaluate starts it through Begin, which prepares the clip, binds its tracks and applies the
 * first pose. Later frames advance the time, apply the pose and then fire the events passed.
 * Events and listeners run outside code that may switch state or destroy the component, so serial_
 * and the life token are checked after such calls.
 */
#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Catalog.h"
#include "engine/core/Engine.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Beyond this many loop ends in one frame the clip jumps ahead without calling more events, so a
// stalled frame over a tiny looping clip cannot flood the game with calls.
constexpr int kMaxLoopsPerFrame = 16;

float NonNegativeSpeed(float s) { return s > 0 ? s : 0; }  // NaN counts as 0 too

}  // namespace

void AnimatorState::Fields(FieldVisitor& v) {
    v("name", name);
    v("clip", clip);
    v("speed", speed);
    v("next", next);
    v("transitions", transitions);
}

void AnimatorTransition::Fields(FieldVisitor& v) {
    v("trigger", trigger);
    v("to", to);
}

void Animator::Fields(FieldVisitor& v) {
    v("controller", controller);
    v("defaultState", defaultState);
    std::string mode = updateMode == AnimatorUpdateMode::UnscaledTime ? "unscaledTime" : "normal";
    v("updateMode", mode);
    if (!v.Reading()) return;
    if (mode == "unscaledTime") {
        updateMode = AnimatorUpdateMode::UnscaledTime;
    } else {
        if (mode != "normal") log::Error("Animator: unknown updateMode '" + mode + "', using normal");
        updateMode = AnimatorUpdateMode::Normal;
    }
}

void Animator::RuntimeState(StateWriter& w) const {
    w.Text("state", CurrentState());
    w.Number("normalizedTime", NormalizedTime());
}

// --- requests ---------------------------------------------------------------------------------------

int Animator::FindState(std::string_view name) const {
    // The first of several states with the same name wins. States are held as indexes, which is
    // why users of current_ and pending_ check them against the controller's size.
    for (size_t i = 0; i < controller.size(); ++i)
        if (controller[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(std::string_view name) const { return FindState(name) >= 0; }

void Animator::SetTrigger(std::string_view trigger) {
    // A trigger is held at most once, however often it is set, and waits until a transition uses
    // it or it is reset.
    if (!IsTriggerSet(trigger)) triggers_.emplace_back(trigger);
}

void Animator::ResetTrigger(std::string_view trigger) {
    std::erase_if(triggers_, [&](const std::string& t) { return t == trigger; });
}

bool Animator::IsTriggerSet(std::string_view trigger) const {
    return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

// Follows at most one transition per call, the first in authored order whose trigger is set. Other
// triggers stay set for later frames.
void Animator::TakeTrigger() {
    if (triggers_.empty()) return;
    // A state already asked for counts as the current one, so its transitions are the ones looked
    // at.
    const int index = pending_ >= 0 ? pending_ : current_;
    if (index < 0 || index >= static_cast<int>(controller.size())) return;
    for (const AnimatorTransition& t : controller[index].transitions) {
        if (!IsTriggerSet(t.trigger)) continue;
        // The trigger is used up even if the target state turns out not to exist.
        ResetTrigger(t.trigger);
        Play(t.to);
        return;
    }
}

// Records a request and leaves the running state in place until the next Evaluate. A second call
// before then replaces the first. An unknown name changes nothing but the log.
void Animator::Play(std::string_view state, float normalizedTime) {
    const int index = FindState(state);
    if (index < 0) {
        // Once per name: a game asking every frame must not flood the log.
        for (const auto& r : reportedStates_)
            if (r == state) return;
        reportedStates_.emplace_back(state);
        log::Error("Animator on '" + gameObject().Path() + "': no state '" + std::string(state) + "'");
        return;
    }
    pending_ = index;
    // The helper turns NaN and negative values into 0, so the clamp gets an ordinary number.
    pendingNormalized_ = std::clamp(NonNegativeSpeed(normalizedTime), 0.0f, 1.0f);
    wantDefault_ = false;
    // Tells any event loop or Finish call now on the stack that its state has been superseded.
    ++serial_;
}

std::string_view Animator::CurrentState() const {
    const int index = pending_ >= 0 ? pending_ : current_;
    if (index < 0 || index >= static_cast<int>(controller.size())) return {};
    return controller[index].name;
}

// A requested state counts as playing at once. A finished one does not, although CurrentState
// still names it.
bool Animator::IsPlaying(std::string_view state) const {
    if (pending_ >= 0) return CurrentState() == state;
    return current_ >= 0 && !finished_ && CurrentState() == state;
}

float Animator::NormalizedTime() const {
    if (pending_ >= 0) return pendingNormalized_;
    if (current_ < 0 || current_ >= static_cast<int>(controller.size())) return 0;
    const float length = controller[current_].clip.length;
    // A clip without length has no fraction to compute, so it reads 0 until it has finished and 1
    // after.
    if (length <= 0) return finished_ ? 1.0f : 0.0f;
    return std::clamp(time_ / length, 0.0f, 1.0f);
}

// Bindings are looked up when a state begins, so this is needed after children or components
// change. Time and finished state are left alone.
void Animator::Rebind() {
    if (current_ >= 0) Bind();
}

// --- frame ------------------------------------------------------------------------------------------

void Animator::OnEnable() {
    // Only an animator with no state and no request gets the default; one that is enabled again
    // carries on where it stopped.
    if (current_ < 0 && pending_ < 0) wantDefault_ = true;
}

void Animator::OnUpdate() {
    const TimeState& t = engine().time();
    Evaluate(updateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void Animator::Evaluate(float dt) {
    if (wantDefault_) {
        // Looked up here rather than in OnEnable, so that code may fill the controller after
        // adding the component.
        wantDefault_ = false;
        if (current_ < 0 && pending_ < 0 && !controller.empty())
            Play(defaultState.empty() ? std::string_view(controller.front().name) : std::string_view(defaultState));
    }
    // Comes before the pending check, so a trigger set since the last frame switches state in this
    // one.
    TakeTrigger();
    if (pending_ >= 0) {
        const int state = pending_;
        // Cleared before Begin, whose events may call Play; clearing afterwards would lose that
        // new request.
        pending_ = -1;
        if (state < static_cast<int>(controller.size())) Begin(state, pendingNormalized_);
        // The frame that starts a state shows its starting pose, and dt is not added to it.
        return;
    }
    if (current_ < 0 || current_ >= static_cast<int>(controller.size()) || finished_) return;

    const AnimatorState& state = controller[current_];
    const float length = state.clip.length;
    const float step = dt * NonNegativeSpeed(state.speed) * NonNegativeSpeed(speed_);
    // Written as negated comparisons so that NaN stops here as well as zero and negative values.
    if (!(step > 0) || !(length > 0)) return;
    const float from = time_;

    if (!state.clip.loop) {
        const float to = std::min(from + step, length);
        time_ = to;
        Apply(to);
        // False means an event switched state or destroyed this component, so no member may be
        // touched after it.
        if (!FireEvents(from, to, false)) return;
        if (to >= length) Finish();
        return;
    }

    float to = from + step;
    int ends = 0;
    // With length 1, from 0.75 and a step of 2.5, to begins at 3.25 and ends as 0.25 with ends =
    // 3. The events then run over 0.75 to 1, twice over 0 to 1, and over 0 to 0.25.
    while (to >= length && ends < kMaxLoopsPerFrame) {
        to -= length;
        ++ends;
    }
    if (to >= length) to = std::fmod(to, length);
    time_ = to;
    // The pose comes before the events, so methods called by them see this frame's placement.
    // Loops passed within the frame fire events but show no pose of their own.
    Apply(to);
    if (ends == 0) {
        FireEvents(from, to, false);
        return;
    }
    if (!FireEvents(from, length, false)) return;
    // These passes include their start; otherwise an event at time 0 would be missed on each new
    // loop.
    for (int i = 1; i < ends; ++i)
        if (!FireEvents(0, length, true)) return;
    FireEvents(0, to, true);
}

void Animator::Begin(int index, float normalizedTime) {
    ++serial_;
    current_ = index;
    finished_ = false;
    AnimationClip& clip = controller[index].clip;
    // Must come first: it settles the length used below and the event order that eventArgs_
    // follows. It changes the controller's own clip.
    clip.Prepare();
    const float length = clip.length;
    // At 1 a looping clip starts again from 0, while a one-shot clip starts at its end. With
    // length 2, 0.25 starts at 0.5.
    time_ = clip.loop && normalizedTime >= 1 ? 0 : normalizedTime * length;
    Bind();
    eventArgs_.clear();
    eventArgs_.reserve(clip.events.size());
    // Arguments are converted once here, and each keeps the index of its event.
    for (const auto& e : clip.events) eventArgs_.push_back(e.Arg());

    Apply(time_);
    // An empty span with its start included fires just the events at the starting time, which the
    // later calls, excluding their start, would skip.
    if (!FireEvents(time_, time_, true)) return;
    // A one-shot clip of zero length, or one started at its end, finishes at once. The controller
    // is read afresh because the calls above may have changed it.
    if (!controller[current_].clip.loop && time_ >= controller[current_].clip.length) Finish();
}

void Animator::Finish() {
    finished_ = true;
    const unsigned serial = serial_;
    // This shared token outlives the component, so it can still be asked after the listeners have
    // run.
    const std::shared_ptr<LifeToken> life = Life();
    finishedName_ = controller[current_].name;
    stateFinished.Raise(finishedName_);
    // A listener may have played another state, or destroyed us.
    if (!life->alive || serial != serial_) return;
    if (current_ >= static_cast<int>(controller.size())) return;
    const std::string& next = controller[current_].next;
    // This is only a request, so the next state begins on the following Evaluate.
    if (!next.empty()) Play(next);
}

// --- tracks -----------------------------------------------------------------------------------------

void Animator::Bind() {
    bindings_.clear();
    if (current_ < 0 || current_ >= static_cast<int>(controller.size())) return;
    // A track that cannot be bound is logged and left out; the others still play.
    for (size_t i = 0; i < controller[current_].clip.tracks.size(); ++i) BindTrack(i);
}

// Turns a track's path and property name into a target object and, for component fields, a field
// handle, so that frames need no name lookups.
void Animator::BindTrack(size_t index) {
    const AnimatorState& state = controller[current_];
    const AnimationTrack& track = state.clip.tracks[index];
    const auto fail = [&](const std::string& why) {
        log::Error("Animator on '" + gameObject().Path() + "', state '" + state.name + "', track '" + track.path +
                   "' " + track.property + ": " + why);
    };

    const TrackProperty property = ParseTrackProperty(track.property);
    if (property.target == TrackTarget::Invalid) return fail("unknown property");
    SceneObject* object = &gameObject();
    if (!track.path.empty()) {
        Transform* child = transform().Find(track.path);
        if (!child) return fail("no such child");
        object = &child->gameObject();
    }

    Binding b;
    b.track = index;
    b.target = property.target;
    b.object = object;
    // On/off values have no halfway, so they hold each key until the next; Bool fields below do
    // the same.
    b.stepped = property.target == TrackTarget::Active;
    if (property.target == TrackTarget::Field) {
        Component* component = object->GetComponentByTypeName(property.component);
        if (!component) return fail("no " + std::string(property.component) + " component");
        b.field = FieldBinding::Find(*component, property.field);
        if (!b.field) return fail("no animatable field '" + std::string(property.field) + "'");
        b.stepped = b.field.kind() == FieldKind::Bool;
        if (b.field.kind() == FieldKind::Asset) {
            // Without a resolver of its own or a default one, pictures come from the content catalogue.
            AssetResolver fromCatalog;
            if (Catalog* catalog = engine().GetModule<Catalog>())
                fromCatalog = [catalog](const std::string& path, std::type_index type) {
                    return catalog->LoadNow(type, path);
                };
            const AssetResolver& resolve =
                resolver_ ? resolver_ : (DefaultAssetResolver() ? DefaultAssetResolver() : fromCatalog);
            bool reportedNoResolver = false;
            for (const auto& key : track.keys) {
                std::shared_ptr<void> asset;
                if (!key.asset.empty() && !resolve) {
                    if (!reportedNoResolver) fail("no asset resolver for '" + key.asset + "'");
                    reportedNoResolver = true;
                } else if (!key.asset.empty()) {
                    asset = resolve(key.asset, b.field.assetType());
                    if (!asset) fail("asset '" + key.asset + "' not found");
                }
                // Pushed even when null, for an empty or failed asset, so that assets and keys
                // share indexes in ApplyBinding.
                b.assets.push_back(std::move(asset));
            }
            bindings_.push_back(std::move(b));
            return;
        }
    }
    float probe[4];
    // Any time would do for this test, since the number of values does not depend on it. Asset
    // tracks have returned already, as their keys need no values.
    if (SampleTrack(track, 0, probe) == 0) return fail("keys without values");
    bindings_.push_back(std::move(b));
}

void Animator::Apply(float time) {
    // By index: an object activated by a track may run code that rebinds us.
    for (size_t i = 0; i < bindings_.size(); ++i) ApplyBinding(bindings_[i], time);
}

// Checks state, track and object again, since any of them may be gone since binding; a lost target
// is skipped silently.
void Animator::ApplyBinding(const Binding& b, float time) {
    if (current_ < 0 || current_ >= static_cast<int>(controller.size())) return;
    const auto& tracks = controller[current_].clip.tracks;
    if (b.track >= tracks.size()) return;
    const AnimationTrack& track = tracks[b.track];
    SceneObject* object = b.object.get();
    if (!object) return;

    if (b.field.kind() == FieldKind::Asset) {
        if (track.keys.empty()) return;
        const size_t key = KeyIndexAt(track, time);
        if (key < b.assets.size()) b.field.Set(FieldValue::Asset(b.assets[key]));
        return;
    }

    float v[4];
    const int n = SampleTrack(track, time, v, b.stepped);
    if (n == 0) return;
    Transform& t = object->transform();
    // Parts the keys do not supply keep their present value, so position keys with two values
    // leave z alone.
    const auto setParts = [&](Vec3 p) {
        p.x = v[0];
        if (n > 1) p.y = v[1];
        if (n > 2) p.z = v[2];
        return p;
    };
    // Unchanged values are not written, so a held pose does not mark the placement dirty each frame.
    const auto setPosition = [&](Vec3 p) {
        if (p != t.localPosition()) t.SetLocalPosition(p);
    };
    const auto setScale = [&](Vec3 s) {
        if (s != t.localScale()) t.SetLocalScale(s);
    };
    switch (b.target) {
        case TrackTarget::Position: setPosition(setParts(t.localPosition())); break;
        case TrackTarget::PositionX: setPosition({v[0], t.localPosition().y, t.localPosition().z}); break;
        case TrackTarget::PositionY: setPosition({t.localPosition().x, v[0], t.localPosition().z}); break;
        case TrackTarget::Scale: setScale(setParts(t.localScale())); break;
        case TrackTarget::ScaleX: setScale({v[0], t.localScale().y, t.localScale().z}); break;
        case TrackTarget::ScaleY: setScale({t.localScale().x, v[0], t.localScale().z}); break;
        case TrackTarget::UniformScale: setScale({v[0], v[0], t.localScale().z}); break;
        case TrackTarget::Rotation: {
            const Vec3 e = t.localEulerAngles();
            if (e.z != v[0]) t.SetLocalEulerAngles({e.x, e.y, v[0]});
            break;
        }
        case TrackTarget::Active:
            // Last use of `b`: whatever wakes up here may rebind.
            object->SetActive(v[0] >= 0.5f);
            break;
        case TrackTarget::Field: {
            FieldValue value;
            value.count = n;
            for (int i = 0; i < n; ++i) value.v[i] = v[i];
            b.field.Set(value);
            break;
        }
        case TrackTarget::Invalid: break;
    }
}

// --- events -----------------------------------------------------------------------------------------

bool Animator::StillPlaying(unsigned serial, const std::shared_ptr<LifeToken>& life) const {
    // The order matters: a dead token ends the test before serial_ is read.
    return life->alive && serial == serial_;
}

// Calls the events after from, up to and including to; includeFrom adds those exactly at from. For
// 0.2 to 0.5 an event at 0.5 fires now and is not repeated when the next step starts at 0.5.
// Returns false once the caller must stop.
bool Animator::FireEvents(float from, float to, bool includeFrom) {
    if (current_ < 0 || current_ >= static_cast<int>(controller.size())) return false;
    if (controller[current_].clip.events.empty()) return true;
    const unsigned serial = serial_;
    const std::shared_ptr<LifeToken> life = Life();
    for (size_t i = 0; i < controller[current_].clip.events.size(); ++i) {
        const float t = controller[current_].clip.events[i].time;
        if (t > to) break;  // events are in time order
        if (includeFrom ? t < from : t <= from) continue;
        CallEvent(i);
        if (!StillPlaying(serial, life)) return false;
    }
    return true;
}

bool Animator::CallEvent(size_t index) {
    // The arguments date from Begin, so an event added since then has none and is not called.
    if (index >= eventArgs_.size()) return false;
    const AnimationEvent& event = controller[current_].clip.events[index];
    const MethodArg& arg = eventArgs_[index];
    const std::shared_ptr<LifeToken> life = Life();
    SceneObject& object = gameObject();
    // Components are tried in order and the first that has the method takes the call.
    for (size_t i = 0; i < object.components().size(); ++i) {
        if (CallMethod(*object.components()[i], event.function, arg)) return true;
        if (!life->alive) return false;
    }
    // Each missing method name is logged once per animator, as a looping clip would otherwise
    // repeat it on every pass.
    for (const auto& r : reportedMethods_)
        if (r == event.function) return false;
    reportedMethods_.push_back(event.function);
    log::Error("Animation event '" + event.function + "' in state '" + controller[current_].name +
               "': no component on '" + object.Path() + "' has this method");
    return false;
}

}  // namespace engine

namespace engine {
TOBBI_REGISTER_COMPONENT(Animator);
}  // namespace engine
