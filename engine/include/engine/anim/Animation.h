#pragma once
// Keyframed animation clips: plain authored data (loaded through the field visitor like any other
// component field) and the sampling of a track at a time.
//
// A clip in a template:
//   {"name": "Close", "length": 0.5, "loop": false,
//    "tracks": [{"path": "Curtain", "property": "positionY",
//                "keys": [{"time": 0, "value": [12]}, {"time": 0.5, "value": [0], "interpolation": "smooth"}]},
//               {"path": "", "property": "SpriteRenderer.sprite",
//                "keys": [{"time": 0, "asset": "ui/curtain_open.png"},
//                         {"time": 0.4, "asset": "ui/curtain_shut.png"}]}],
//    "events": [{"time": 0, "function": "OnLoadingAnimationStart"},
//               {"time": 0.5, "function": "OnLoadingAnimationComplete"}]}
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class FieldVisitor;

// How a key moves on to the next one.
enum class Interpolation { Linear, Step, Smooth };  // Smooth: ease in and out

struct Keyframe {
    float time = 0;
    // One number per part: 1 for a float or bool, 2 for a Vec2, 3 for a Vec3, 4 for a colour.
    std::vector<float> value;
    std::string asset;  // catalogue path, for asset (sprite) tracks
    Interpolation interpolation = Interpolation::Linear;

    void Fields(FieldVisitor& v);
};

struct AnimationTrack {
    std::string path;      // child of the animated object, "/"-separated; "" for the object itself
    std::string property;  // see TrackProperty below
    std::vector<Keyframe> keys;

    void Fields(FieldVisitor& v);
};

// A method called on the animated object when playback crosses `time`.
struct AnimationEvent {
    float time = 0;
    std::string function;
    std::string argKind;  // "", "int", "float" or "string"
    int intArg = 0;
    float floatArg = 0;
    std::string stringArg;

    void Fields(FieldVisitor& v);
    MethodArg Arg() const;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds; 0 or less: up to the last key or event
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    void Fields(FieldVisitor& v);
    // Puts keys and events in time order, fills a missing length and keeps events inside the clip.
    // Sampling and playback expect a prepared clip.
    void Prepare();
};

// What a track's `property` names.
enum class TrackTarget {
    Invalid,
    Position,      // local, Vec3 (fewer parts leave the rest)
    PositionX,
    PositionY,
    Scale,         // local, Vec3
    ScaleX,
    ScaleY,
    UniformScale,  // one number for x and y
    Rotation,      // local Euler z, degrees
    Active,        // the object's own active flag, stepped
    Field,         // "ComponentType.fieldName"
};

struct TrackProperty {
    TrackTarget target = TrackTarget::Invalid;
    std::string_view component;  // for Field: the component's type name
    std::string_view field;      // for Field: the field's name
};

// Views into `property`, which must outlive the result.
TrackProperty ParseTrackProperty(std::string_view property);

// The track's value at `time` (before the first key: the first; after the last: the last), written
// to out[0..n) where n is the part count of the narrowest key (at most 4). Returns n, 0 for a track
// without numeric keys. `stepped` holds each key's value until the next one, whatever the keys say.
int SampleTrack(const AnimationTrack& track, float time, float out[4], bool stepped = false);
// The key in effect at `time` for stepped tracks; 0 when there are no keys.
size_t KeyIndexAt(const AnimationTrack& track, float time);

// Turns a catalogue path into a loaded asset of the given type (nullptr when there is none). Sprite
// tracks resolve their keys through it when a state starts.
using AssetResolver = std::function<std::shared_ptr<void>(const std::string& path, std::type_index type)>;
// Used by every animator that has no resolver of its own. Process-wide; the tests' reset clears it.
void SetDefaultAssetResolver(AssetResolver resolver);
const AssetResolver& DefaultAssetResolver();

}  // namespace engine
