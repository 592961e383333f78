#pragma once
// Named physics layers. A scene object's `layer` is an index 0..31; the few layers the app uses have
// names here, and some have rules of their own: a layer may collide with nothing (its colliders are
// found only by queries) and may take no touches (the pointer's cast passes through it).
#include <string_view>

namespace engine {

struct PhysicsLayer {
    int index;
    const char* name;
    bool collides;   // pushes and is pushed by the other layers
    bool touchable;  // the pointer's cast onto colliders sees it
};

inline constexpr int kDefaultPhysicsLayer = 0;
// Colliders that entities use to find each other by overlap, apart from the ones that take touches.
inline constexpr int kInteractionPhysicsLayer = 20;

inline constexpr PhysicsLayer kPhysicsLayers[] = {
    {kDefaultPhysicsLayer, "Default", true, true},
    {kInteractionPhysicsLayer, "Interaction Layer", false, false},
};

// The layer's index, or -1 (with one error line per name) for a name that is not a layer.
int PhysicsLayerIndex(std::string_view name);
// "" for an index without a name.
const char* PhysicsLayerName(int index);
// The mask with the named layer's bit, 0 for an unknown name.
int PhysicsLayerMask(std::string_view name);
// Unnamed layers collide and take touches, as the default layer does.
bool PhysicsLayerCollides(int index);
bool PhysicsLayerTakesTouches(int index);

}  // namespace engine
