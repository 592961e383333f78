#include "engine/physics/PhysicsLayers.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/physics/PhysicsTypes2D.h"

namespace engine {

namespace {
// Names already reported as unknown: a template asking every frame must not flood the log.
std::vector<std::string>& Reported() {
    static std::vector<std::string> reported;
    return reported;
}
TOBBI_STATIC_RESET(PhysicsLayerNamesReported, [] { Reported().clear(); });

const PhysicsLayer* Find(int index) {
    for (const PhysicsLayer& l : kPhysicsLayers)
        if (l.index == index) return &l;
    return nullptr;
}
}  // namespace

int PhysicsLayerIndex(std::string_view name) {
    for (const PhysicsLayer& l : kPhysicsLayers)
        if (name == l.name) return l.index;
    for (const auto& r : Reported())
        if (r == name) return -1;
    Reported().emplace_back(name);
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
