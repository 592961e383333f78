#pragma once
// What PhysicsWorld2D keeps behind its header: the Box2D world and the bookkeeping that links
// Box2D objects to components. Box2D only ever holds ids (fixture user data), never pointers.
#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PhysicsCallbacks2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

struct ColliderEntry {
    struct Material {
        float density = 1, friction = 0, bounciness = 0;
        bool trigger = false;
        bool operator==(const Material&) const = default;
    };
    Collider2D* collider = nullptr;  // unregisters itself before it goes
    Ref<Rigidbody2D> body;           // the body it moves with; empty for a static shape
    b2Body* carrier = nullptr;       // the Box2D body holding the fixtures
    b2Body* ownBody = nullptr;       // the static body of a collider without a Rigidbody2D
    std::vector<b2Fixture*> fixtures;
    ColliderOutline shape;  // as built, in the carrier's frame
    Material material;
    int layer = 0;
    // The ancestors the body was last looked up through; a new chain means a new lookup.
    std::vector<const SceneObject*> chain;
    unsigned ownBodyVersion = 0;  // transform version the own static body was placed at
    bool resolved = false;
    bool built = false;
    bool warned = false;  // an unusable authored shape is reported once
};

static_assert(b2_maxManifoldPoints <= TouchPoints2D::kMax, "a manifold must fit a contact list");

struct PairKey {
    uint32_t lo = 0, hi = 0;
    static PairKey Of(uint32_t a, uint32_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }
    auto operator<=>(const PairKey&) const = default;
};

// Touching solid colliders after a step. Normals point from `lo` towards `hi`.
struct TouchRecord {
    PairKey key;
    int pointCount = 0;
    TouchPoint2D points[TouchPoints2D::kMax];
    Vec2 relativeVelocity{};  // of hi minus lo, when the contact began
};

struct PhysicsEvent {
    enum class Kind { Enter, Stay, Exit } kind;
    bool trigger = false;
    TouchRecord touch;
    Ref<Collider2D> lo, hi;
    Ref<Rigidbody2D> loBody, hiBody;  // the bodies the colliders rode on when the event was made
};

struct PhysicsWorld2D::State {
    class Filter : public b2ContactFilter {
    public:
        explicit Filter(PhysicsWorld2D::State& s) : s_(s) {}
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    private:
        PhysicsWorld2D::State& s_;
    };
    class Listener : public b2ContactListener {
    public:
        explicit Listener(PhysicsWorld2D::State& s) : s_(s) {}
        void BeginContact(b2Contact* contact) override;

    private:
        PhysicsWorld2D::State& s_;
    };

    explicit State(PhysicsWorld2D& w);

    PhysicsWorld2D& owner;
    std::unique_ptr<b2World> world;
    Filter filter{*this};
    Listener listener{*this};
    b2Body* ground = nullptr;  // anchor of joints without a connected body

    std::map<uint32_t, Rigidbody2D*> bodies;
    std::map<uint32_t, ColliderEntry> colliders;
    std::map<uint32_t, WheelJoint2D*> joints;

    // Box2D objects to free once the world is unlocked (only if something asks during a step).
    std::vector<b2Body*> deadBodies;
    std::vector<b2Fixture*> deadFixtures;

    std::vector<TouchRecord> touching, nextTouching;
    std::vector<PairKey> triggers, nextTriggers;
    std::vector<std::pair<PairKey, Vec2>> beginVelocities;  // filled by the listener during a step
    std::vector<PhysicsEvent> events;
    // Pairs whose enter is waiting in `events`: a pair that ends before its enter went out ends silently.
    std::vector<std::pair<PairKey, bool>> unannounced;
    // Bumped whenever pairs or ids change outside a step, so deliveries know when to check again.
    uint64_t generation = 0;

    // Scratch reused across steps.
    ColliderOutline scratchShape;
    std::vector<std::pair<int, Rigidbody2D*>> order;
    std::vector<b2Fixture*> found;

    ColliderEntry* Entry(uint32_t id) {
        auto it = colliders.find(id);
        return it == colliders.end() ? nullptr : &it->second;
    }
    static uint32_t IdOf(const b2Fixture* f) {
        return static_cast<uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }
    bool Locked() const { return world->IsLocked(); }
    // An event for the pair with both sides filled in from their entries (empty sides are gone).
    PhysicsEvent MakeEvent(PhysicsEvent::Kind kind, bool trigger, const TouchRecord& r);
    void FreeFixture(b2Fixture* f);
    void FreeBody(b2Body* b);
    void FreeDeferred();
    void ClearFixtures(ColliderEntry& e);
    // Shapes of the collider found around `aabb` (the broadphase answer, exact test left to the caller).
    void Query(const b2AABB& aabb, std::vector<b2Fixture*>& out);
};

// Helpers shared by the physics sources.
namespace physics2d {
Vec2 PlanarPosition(const Transform& t);
float PlanarAngle(const Transform& t);
Affine2 BodyFrame(const b2Body& body);
bool Doomed(const SceneObject& o);
float FiniteOr(float v, float fallback);
}  // namespace physics2d

}  // namespace engine
