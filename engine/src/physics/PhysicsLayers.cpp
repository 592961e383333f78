/*
 * Looks things up in the fixed kPhysicsLayers table by linear search, from name to index and from
 * index to name or flags. An unknown name gives -1 and is logged; an unknown index gives an empty
 * name and counts as both colliding and touchable.
 */
#include "engine/physics/PhysicsLayers.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsTypes2D.h"

namespace engine {

namespace {
const PhysicsLayer* Find(int index) {
    for (const PhysicsLayer& l : kPhysicsLayers)
        if (l.index == index) return &l;
    return nullptr;
}
}  // namespace

int PhysicsLayerIndex(std::string_view name) {
    for (const PhysicsLayer& l : kPhysicsLayers)
        if (name == l.name) return l.index;
    // A template asking every frame must not flood the log.
    static std::vector<std::string> reported;
    // A name that already failed returns quietly here. The list is static, so each wrong name is
    // logged once per run.
    for (const auto& r : reported)
        if (r == name) return -1;
    reported.emplace_back(name);
    log::Error("Physics2D: no layer named '" + std::string(name) + "'");
    return -1;
}

const char* PhysicsLayerName(int index) {
    const PhysicsLayer* l = Find(index);
    return l ? l->name : "";
}

int PhysicsLayerMask(std::string_view name) { return LayerBit(PhysicsLayerIndex(name)); }

bool PhysicsLayerCollides(int index) {
    const PhysicsLayer* l = Find(index);
    return !l || l->collides;
}

bool PhysicsLayerTakesTouches(int index) {
    const PhysicsLayer* l = Find(index);
    return !l || l->touchable;
}

}  // namespace engine
