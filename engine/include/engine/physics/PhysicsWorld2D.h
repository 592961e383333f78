#pragma once
// The 2D physics world of one engine: bodies, colliders and joints, stepped after the components'
// OnFixedUpdate in each fixed step, with contact and trigger callbacks delivered after the step,
// plus overlap and ray queries. Reach it with Physics2D::World() (Physics.h); it is created on
// first use and goes with its engine.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsTypes2D.h"

struct b2AABB;

namespace engine {

class Collider2D;
class Rigidbody2D;
class WheelJoint2D;
struct PhysicsEvent;

class PhysicsWorld2D final : public EngineModule {
public:
    explicit PhysicsWorld2D(Engine& engine);
    ~PhysicsWorld2D() override;
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    static PhysicsWorld2D& Of(Engine& engine) { return engine.Module<PhysicsWorld2D>(); }
    Engine& engine() const { return engine_; }

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    // Layer pairs that neither collide nor trigger each other (layers 0..31).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool LayersInteract(int layerA, int layerB) const;
    // Whether the queries below see trigger colliders.
    bool queriesIncludeTriggers = true;
    int velocityIterations = 8;
    int positionIterations = 3;

    // Queries see the current transforms and field values (they sync first). Results that list
    // several colliders put the one nearest the camera (lowest z) first, then the older collider.
    Collider2D* OverlapPoint(Vec2 point, int layerMask = kAllLayers);
    void OverlapPointAll(Vec2 point, std::vector<Collider2D*>& out, int layerMask = kAllLayers);
    void OverlapCircleAll(Vec2 center, float radius, std::vector<Collider2D*>& out, int layerMask = kAllLayers);
    void OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, std::vector<Collider2D*>& out,
                       int layerMask = kAllLayers);
    // A ray that starts inside a collider hits it at distance 0. A zero direction tests the origin.
    RayHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfiniteDistance, int layerMask = kAllLayers);
    // Every hit, nearest first, one per collider.
    void RaycastAll(Vec2 origin, Vec2 direction, float distance, std::vector<RayHit2D>& out,
                    int layerMask = kAllLayers);
    // Colliders overlapping `collider` (itself excluded).
    void OverlapCollider(const Collider2D& collider, std::vector<Collider2D*>& out, int layerMask = kAllLayers,
                         bool includeTriggers = true);
    // Colliders whose world boxes meet the world box of `collider` in x and y (itself excluded): the
    // coarse test of things that only need to know what lies over what, whatever their shapes.
    void OverlapColliderBounds(const Collider2D& collider, std::vector<Collider2D*>& out,
                               int layerMask = kAllLayers, bool includeTriggers = true);
    bool ColliderContains(const Collider2D& collider, Vec2 point);
    bool AreTouching(const Collider2D& a, const Collider2D& b);
    bool TouchesLayers(const Collider2D& collider, int layerMask);

    // Pushes what code changed (moved transforms, edited fields, new components) into the simulation.
    void Sync();
    // One step of `dt` seconds with callbacks; OnPhysicsStep calls it with the fixed step.
    void Simulate(float dt);

    void OnPhysicsStep() override;
    // Contacts of objects destroyed this frame end here, before they go: the other side is told
    // while the frame is still whole. Colliders removed as part of a destruction, a scene unload or
    // the engine's shutdown leave silently.
    void OnFrameEnd() override;
    void OnSceneUnloaded(Scene& scene) override;

    // Hooks used by the physics components.
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    void BodyDestroyed() { resolveAll_ = true; }
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider, bool notify);
    void AddJoint(WheelJoint2D& joint);
    void RemoveJoint(WheelJoint2D& joint);

    struct State;  // Box2D objects and bookkeeping, kept out of this header

private:
    void SyncBodies();
    void SyncColliders();
    void SyncJoints();
    void BeginMoves(float dt);
    void EndMoves();
    void WriteBack();
    void CollectContacts();
    void DeliverEvents();
    void Deliver(const PhysicsEvent& ev);
    void DestroyJoint(WheelJoint2D& joint);
    void DetachColliders(Rigidbody2D& body);
    void ReleaseAll();
    void SortForQueries(std::vector<Collider2D*>& out) const;
    template <class Test>
    void Gather(const b2AABB& aabb, int layerMask, bool includeTriggers, std::vector<Collider2D*>& out, Test&& test);

    Engine& engine_;
    std::unique_ptr<State> s_;
    std::array<uint32_t, kLayerCount> layerMasks_{};  // bit b of entry a: layers a and b interact
    bool resolveAll_ = true;
    bool simulating_ = false;
    uint32_t nextId_ = 1;
};

}  // namespace engine
