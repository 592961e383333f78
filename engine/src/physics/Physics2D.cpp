// The Physics2D functions: the current engine's world and its queries.
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

namespace engine::Physics2D {

namespace {

// Lets queries give an empty answer when no engine is running, leaving an error in the log.
// Callers must check for null.
PhysicsWorld2D* Live() {
    if (Engine::HasCurrent()) return &World();
    log::Error("Physics2D: no engine is running; the query finds nothing");
    return nullptr;
}

}  // namespace

// Goes straight to the current engine without the check in Live, so this and the gravity, layer
// and Sync calls below need a running engine.
PhysicsWorld2D& World() { return PhysicsWorld2D::Of(Engine::Current()); }

Vec2 gravity() { return World().gravity(); }
void SetGravity(Vec2 g) { World().SetGravity(g); }
void IgnoreLayerCollision(int layerA, int layerB, bool ignore) { World().IgnoreLayerCollision(layerA, layerB, ignore); }
bool GetIgnoreLayerCollision(int layerA, int layerB) { return World().GetIgnoreLayerCollision(layerA, layerB); }
void Sync() { World().Sync(); }

// Null can mean that nothing was hit or that no engine is running; only the log tells them apart.
Collider2D* OverlapPoint(Vec2 point, int layerMask) {
    PhysicsWorld2D* w = Live();
    return w ? w->OverlapPoint(point, layerMask) : nullptr;
}

std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask) {
    std::vector<Collider2D*> out;
    if (PhysicsWorld2D* w = Live()) w->OverlapPointAll(point, out, layerMask);
    return out;
}

// Gathers every match and returns the first in the world's order, which is not sorted here by
// distance.
Collider2D* OverlapCircle(Vec2 center, float radius, int layerMask) {
    const auto all = OverlapCircleAll(center, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask) {
    std::vector<Collider2D*> out;
    if (PhysicsWorld2D* w = Live()) w->OverlapCircleAll(center, radius, out, layerMask);
    return out;
}

// Takes the first entry of the full list as OverlapCircle does, so it costs as much as
// OverlapBoxAll.
Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDegrees, int layerMask) {
    const auto all = OverlapBoxAll(center, size, angleDegrees, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, int layerMask) {
    std::vector<Collider2D*> out;
    if (PhysicsWorld2D* w = Live()) w->OverlapBoxAll(center, size, angleDegrees, out, layerMask);
    return out;
}

// Without an engine the result is a default RayHit2D, so callers need no separate null check.
RayHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    PhysicsWorld2D* w = Live();
    return w ? w->Raycast(origin, direction, distance, layerMask) : RayHit2D{};
}

// The list starts empty and stays so without an engine; any order among the hits comes from the
// world.
std::vector<RayHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    std::vector<RayHit2D> out;
    if (PhysicsWorld2D* w = Live()) w->RaycastAll(origin, direction, distance, out, layerMask);
    return out;
}

}  // namespace engine::Physics2D
