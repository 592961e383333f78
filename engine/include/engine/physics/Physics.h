#pragma once
// 2D physics in one include: bodies, colliders, joints, callbacks, and the queries of the current
// engine's world.
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsCallbacks2D.h"
#include "engine/physics/PhysicsTypes2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine::Physics2D {

// The world of the current engine, created on first use. Needs a live engine.
PhysicsWorld2D& World();

Vec2 gravity();
void SetGravity(Vec2 g);
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
void Sync();

// Without a live engine these log an error and find nothing.
Collider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers);
std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = kAllLayers);
Collider2D* OverlapCircle(Vec2 center, float radius, int layerMask = kAllLayers);
std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, int layerMask = kAllLayers);
Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDegrees = 0, int layerMask = kAllLayers);
std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees = 0, int layerMask = kAllLayers);
RayHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfiniteDistance, int layerMask = kAllLayers);
std::vector<RayHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfiniteDistance,
                                 int layerMask = kAllLayers);

}  // namespace engine::Physics2D
