/*
 * Holds the data side of animation: reading and writing clips, putting them in playable order and
 * sampling their tracks at a given time. Prepare has to run before sampling, because key lookup is
 * a binary search over keys sorted by time. SampleTrack blends numbers, while KeyIndexAt only
 * picks a key, for values that cannot be blended. The default asset resolver is one process-wide
 * slot.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace engine {
namespace {

const char* InterpolationName(Interpolation i) {
    switch (i) {
        case Interpolation::Step: return "step";
        case Interpolation::Smooth: return "smooth";
        case Interpolation::Linear: break;
    }
    return "linear";
}

Interpolation ParseInterpolation(const std::string& name) {
    if (name == "linear") return Interpolation::Linear;
    if (name == "step") return Interpolation::Step;
    if (name == "smooth") return Interpolation::Smooth;
    log::Error("Animation key: unknown interpolation '" + name + "', using linear");
    return Interpolation::Linear;
}

// A function-local static is built on first use, so it is ready whatever the start-up order of
// other files.
AssetResolver& DefaultResolverSlot() {
    static AssetResolver resolver;
    return resolver;
}
TOBBI_STATIC_RESET(DefaultAssetResolver, [] { DefaultResolverSlot() = nullptr; });

// Index of the first key strictly later than time. With keys at 0, 1 and 2, time 1 gives 2, a time
// before 0 gives 0, and time 2 or later gives 3, the key count.
size_t FirstKeyAfter(const AnimationTrack& track, float time) {
    const auto it = std::upper_bound(track.keys.begin(), track.keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<size_t>(it - track.keys.begin());
}

}  // namespace

void Keyframe::Fields(FieldVisitor& v) {
    v("time", time);
    v("value", value);
    v("asset", asset);
    // Written by name in templates; an absent field leaves the current mode.
    std::string mode = InterpolationName(interpolation);
    v("interpolation", mode);
    // Only reading changes the member; when writing, mode is just the text handed to the visitor.
    if (v.Reading()) interpolation = ParseInterpolation(mode);
}

void AnimationTrack::Fields(FieldVisitor& v) {
    v("path", path);
    v("property", property);
    v("keys", keys);
}

void AnimationEvent::Fields(FieldVisitor& v) {
    v("time", time);
    v("function", function);
    v("argKind", argKind);
    v("int", intArg);
    v("float", floatArg);
    v("string", stringArg);
    v.VisitCall(nullptr, "", function);
}

MethodArg AnimationEvent::Arg() const {
    // Events carry the same kinds of argument as authored callbacks.
    PersistentCall call;
    call.argKind = argKind;
    call.intArg = intArg;
    call.floatArg = floatArg;
    call.stringArg = stringArg;
    return call.Arg();
}

void AnimationClip::Fields(FieldVisitor& v) {
    v("name", name);
    v("length", length);
    v("loop", loop);
    v("tracks", tracks);
    v("events", events);
}

// Sorts keys and events in place and settles the length. A positive authored length is kept; zero,
// negative or NaN is replaced by the latest key or event time, so a last key at 1.5 and an event
// at 2 give 2. Since last starts at 0, the clamp below has a valid range.
void AnimationClip::Prepare() {
    float last = 0;
    for (auto& t : tracks) {
        // Stable, so keys sharing a time keep their authored order. Two keys at time 1 make a
        // jump: the blend runs towards the first, and from time 1 on the second counts.
        std::stable_sort(t.keys.begin(), t.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    if (!events.empty()) last = std::max(last, events.back().time);
    if (!(length > 0)) length = last;
    // An event outside the clip would never be crossed; it fires at the nearest end instead.
    for (auto& e : events) e.time = std::clamp(e.time, 0.0f, length);
}

// Fixed names are tried first; anything else must look like "Component.field". The split is at the
// first dot, so "A.b.c" gives component "A" and field "b.c". A missing, leading or sole trailing
// dot yields the default result.
TrackProperty ParseTrackProperty(std::string_view p) {
    struct Named {
        std::string_view name;
        TrackTarget target;
    };
    static constexpr Named kTransform[] = {
        {"position", TrackTarget::Position},   {"positionX", TrackTarget::PositionX},
        {"positionY", TrackTarget::PositionY}, {"scale", TrackTarget::Scale},
        {"scaleX", TrackTarget::ScaleX},       {"scaleY", TrackTarget::ScaleY},
        {"uniformScale", TrackTarget::UniformScale}, {"rotation", TrackTarget::Rotation},
        {"active", TrackTarget::Active},
    };
    for (const auto& n : kTransform)
        if (n.name == p) return {n.target, {}, {}};
    const size_t dot = p.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == p.size()) return {};
    return {TrackTarget::Field, p.substr(0, dot), p.substr(dot + 1)};
}

// Writes up to four values to out and returns how many, or 0 when there are no keys or some key
// has no values. The shortest key sets the count, so keys of 3 and 2 values give 2 and no key is
// read past its end.
int SampleTrack(const AnimationTrack& track, float time, float out[4], bool stepped) {
    if (track.keys.empty()) return 0;
    size_t width = 4;
    for (const auto& k : track.keys) width = std::min(width, k.value.size());
    if (width == 0) return 0;
    const int n = static_cast<int>(width);

    const size_t after = FirstKeyAfter(track, time);
    const Keyframe& from = track.keys[after == 0 ? 0 : after - 1];
    // Times before the first key hold the first value and times from the last key on hold the
    // last. In between, the earlier key decides how its segment is blended.
    if (after == 0 || after == track.keys.size() || stepped || from.interpolation == Interpolation::Step) {
        for (int i = 0; i < n; ++i) out[i] = from.value[i];
        return n;
    }
    const Keyframe& to = track.keys[after];
    // upper_bound guarantees from.time <= time < to.time, so the span is never zero.
    float u = (time - from.time) / (to.time - from.time);
    // From 10 at time 0 to 20 at time 2, time 0.5 gives u = 0.25 and a linear 12.5; smoothing
    // turns u into 0.15625 and the value into 11.5625.
    if (from.interpolation == Interpolation::Smooth) u = u * u * (3 - 2 * u);
    for (int i = 0; i < n; ++i) out[i] = from.value[i] + (to.value[i] - from.value[i]) * u;
    return n;
}

// Gives the key in force at time, or the first key when time is before it. An empty track also
// gives 0, so callers check for keys first.
size_t KeyIndexAt(const AnimationTrack& track, float time) {
    const size_t after = FirstKeyAfter(track, time);
    return after == 0 ? 0 : after - 1;
}

void SetDefaultAssetResolver(AssetResolver resolver) { DefaultResolverSlot() = std::move(resolver); }
const AssetResolver& DefaultAssetResolver() { return DefaultResolverSlot(); }

}  // namespace engine
