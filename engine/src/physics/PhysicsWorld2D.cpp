// The physics world: registration of components, syncing code-made changes into Box2D, the step,
// and writing the simulated placements back to the transforms.
#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>

#include "PhysicsShapes2D.h"
#include "PhysicsWorldState2D.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsLayers.h"

namespace engine {

using physics2d::FromB2;
using physics2d::ToB2;

namespace physics2d {

// Coordinates that are not finite become 0, because a single NaN in a body would spread through
// the simulation.
Vec2 PlanarPosition(const Transform& t) {
    const Vec3 p = t.position();
    return {FiniteOr(p.x, 0), FiniteOr(p.y, 0)};
}

float PlanarAngle(const Transform& t) { return FiniteOr(t.eulerAngles().z, 0); }

// Rotation and position without scale. SyncColliders inverts this to express outlines in the
// body's own space.
Affine2 BodyFrame(const b2Body& body) {
    const b2Transform& xf = body.GetTransform();
    return {xf.q.c, xf.q.s, -xf.q.s, xf.q.c, xf.p.x, xf.p.y};
}

// Destroying a parent takes its children along, so a request on any ancestor counts.
bool Doomed(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parentObject())
        if (p->IsDestroyRequested()) return true;
    return false;
}

float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace physics2d

namespace {

int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parentObject(); p; p = p->parentObject()) ++d;
    return d;
}

// False when a parent was swapped, added or removed. The stored pointers are compared and never
// followed, so one to a destroyed parent does no harm here.
bool SameChain(const SceneObject& o, const std::vector<const SceneObject*>& chain) {
    size_t i = 0;
    for (const SceneObject* p = o.parentObject(); p; p = p->parentObject(), ++i)
        if (i == chain.size() || chain[i] != p) return false;
    return i == chain.size();
}

}  // namespace

// --- state -------------------------------------------------------------------------------------------

PhysicsWorld2D::State::State(PhysicsWorld2D& w) : owner(w), world(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
    // Box2D keeps just the addresses of the filter and the listener, so both must stay alive while
    // the world can still call them.
    world->SetContactFilter(&filter);
    world->SetContactListener(&listener);
}

void PhysicsWorld2D::State::FreeFixture(b2Fixture* f) {
    // Box2D does not allow anything to be destroyed during a step, so a fixture dropped from a
    // callback waits for FreeDeferred.
    if (Locked())
        deadFixtures.push_back(f);
    else
        f->GetBody()->DestroyFixture(f);
}

void PhysicsWorld2D::State::FreeBody(b2Body* b) {
    if (Locked())
        deadBodies.push_back(b);
    else
        world->DestroyBody(b);
}

void PhysicsWorld2D::State::FreeDeferred() {
    if (Locked()) return;
    // Fixtures go before bodies: destroying a body frees its fixtures as well, and a waiting
    // pointer to one of them would then dangle.
    for (b2Fixture* f : deadFixtures) f->GetBody()->DestroyFixture(f);
    deadFixtures.clear();
    for (b2Body* b : deadBodies) world->DestroyBody(b);
    deadBodies.clear();
}

void PhysicsWorld2D::State::ClearFixtures(ColliderEntry& e) {
    for (b2Fixture* f : e.fixtures) {
        // A fixture waiting to be freed must not be found by the filter or the queries meanwhile.
        f->GetUserData().pointer = 0;
        FreeFixture(f);
    }
    e.fixtures.clear();
    // Makes the next SyncColliders build the shape again even if outline and material are
    // unchanged.
    e.built = false;
}

// --- the module -------------------------------------------------------------------------------------

PhysicsWorld2D::PhysicsWorld2D(Engine& engine) : engine_(engine), s_(std::make_unique<State>(*this)) {
    // Bit b of entry a says that layers a and b interact. All pairs start out interacting.
    layerMasks_.fill(0xFFFFFFFFu);
    // Layers that only queries look at push nothing: an invisible overlap collider under a falling
    // picture must not hold it up.
    for (const PhysicsLayer& l : kPhysicsLayers) {
        if (l.collides) continue;
        const uint32_t bit = 1u << static_cast<unsigned>(l.index);
        layerMasks_[static_cast<size_t>(l.index)] = 0;
        // Clears the column to match the row, so the table stays symmetric. For index 3, entry 3
        // becomes 0 and bit 0x8 goes from all the others.
        for (uint32_t& m : layerMasks_) m &= ~bit;
    }
}

PhysicsWorld2D::~PhysicsWorld2D() { ReleaseAll(); }

void PhysicsWorld2D::ReleaseAll() {
    // Scenes go before the modules, so normally nothing is left; whatever is gets unlinked so that
    // no component keeps a pointer into the Box2D world freed below.
    for (auto& [id, rb] : s_->bodies) {
        rb->world_ = nullptr;
        rb->physicsId_ = 0;
        rb->body_ = nullptr;
    }
    for (auto& [id, e] : s_->colliders) {
        e.collider->world_ = nullptr;
        e.collider->physicsId_ = 0;
    }
    for (auto& [id, j] : s_->joints) {
        j->world_ = nullptr;
        j->physicsId_ = 0;
        j->joint_ = nullptr;
        j->bodyA_ = j->bodyB_ = nullptr;
    }
    s_->bodies.clear();
    s_->colliders.clear();
    s_->joints.clear();
}

Vec2 PhysicsWorld2D::gravity() const { return FromB2(s_->world->GetGravity()); }

void PhysicsWorld2D::SetGravity(Vec2 g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
        log::Error("Physics2D: gravity must be finite; kept as it was");
        return;
    }
    s_->world->SetGravity(ToB2(g));
    // Sleeping bodies are not integrated and would hang where they are under the new gravity.
    for (b2Body* b = s_->world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void PhysicsWorld2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        log::Error("Physics2D: layers must be 0.." + std::to_string(kLayerCount - 1) + ", got " + std::to_string(a) +
                   " and " + std::to_string(b));
        return;
    }
    const uint32_t bitA = 1u << static_cast<unsigned>(a), bitB = 1u << static_cast<unsigned>(b);
    if (ignore) {
        // Both directions change together, because LayersInteract reads just the entry of its
        // first argument.
        layerMasks_[static_cast<size_t>(a)] &= ~bitB;
        layerMasks_[static_cast<size_t>(b)] &= ~bitA;
    } else {
        layerMasks_[static_cast<size_t>(a)] |= bitB;
        layerMasks_[static_cast<size_t>(b)] |= bitA;
    }
    // Existing contacts ask the filter again on the next step; sleepers wake to find new pairs.
    for (b2Body* body = s_->world->GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        body->SetAwake(true);
    }
}

bool PhysicsWorld2D::GetIgnoreLayerCollision(int a, int b) const {
    // Layers out of range are never ignored, in line with LayersInteract, which lets them
    // interact.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !LayersInteract(a, b);
}

bool PhysicsWorld2D::LayersInteract(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return true;
    return (layerMasks_[static_cast<size_t>(a)] & (1u << static_cast<unsigned>(b))) != 0;
}

// --- registration ---------------------------------------------------------------------------------

void PhysicsWorld2D::AddBody(Rigidbody2D& rb) {
    // Adding a component twice, or one that belongs to another world, does nothing.
    if (rb.world_) return;
    rb.world_ = this;
    rb.physicsId_ = nextId_++;
    rb.applied_ = {};
    rb.massDirty_ = true;
    s_->bodies[rb.physicsId_] = &rb;
    // Colliders may now belong to this body, so the next SyncColliders looks up the body of each
    // one again.
    resolveAll_ = true;
    if (s_->Locked()) return;  // made by the next sync
    SyncBodies();
}

void PhysicsWorld2D::DetachColliders(Rigidbody2D& rb) {
    for (auto& [id, e] : s_->colliders) {
        if (e.body.get() != &rb) continue;
        // The fixtures go with the body; only the pointers are forgotten here.
        e.fixtures.clear();
        e.built = false;
        e.carrier = nullptr;
        e.body.reset();
        // Sends the collider through the body lookup again, where it finds another Rigidbody2D or
        // gets a static body of its own.
        e.resolved = false;
    }
}

void PhysicsWorld2D::RemoveBody(Rigidbody2D& rb) {
    if (rb.world_ != this) return;
    if (rb.body_) {
        DetachColliders(rb);
        // Joints go before the body, since Box2D destroys a body's joints along with it and joint_
        // would be left dangling.
        for (auto& [id, j] : s_->joints)
            if (j->joint_ && (j->bodyA_ == rb.body_ || j->bodyB_ == rb.body_)) DestroyJoint(*j);
        // Keep what the body was doing, should it come back.
        rb.pendingVelocity_ = FromB2(rb.body_->GetLinearVelocity());
        // Stored in degrees; SyncBodies turns it back into radians when it creates the body again.
        rb.pendingAngularVelocity_ = rb.body_->GetAngularVelocity() * kRad2Deg;
        s_->FreeBody(rb.body_);
        rb.body_ = nullptr;
    }
    s_->bodies.erase(rb.physicsId_);
    rb.world_ = nullptr;
    rb.physicsId_ = 0;
    rb.moving_ = false;
    resolveAll_ = true;
}

void PhysicsWorld2D::AddCollider(Collider2D& c) {
    if (c.world_) return;
    c.world_ = this;
    c.physicsId_ = nextId_++;
    // Just the entry is made here. Body and fixtures follow in the next Sync, which every query
    // and step runs first.
    ColliderEntry& e = s_->colliders[c.physicsId_];
    e.collider = &c;
    e.layer = c.gameObject().layer;
}

void PhysicsWorld2D::RemoveCollider(Collider2D& c, bool notify) {
    if (c.world_ != this) return;
    const uint32_t id = c.physicsId_;
    ++s_->generation;
    // Torn down with its object: OnFrameEnd already told the others, or the scene or the engine is
    // going, when handlers must not run.
    if (physics2d::Doomed(c.gameObject())) notify = false;

    // Whatever it touched is told at once, while both colliders still exist. A pair whose enter
    // has not gone out yet ends silently.
    std::vector<PhysicsEvent> exits;
    auto involves = [id](const PairKey& k) { return k.lo == id || k.hi == id; };
    auto add = [&](bool trigger, const TouchRecord& r) {
        auto& pending = s_->unannounced;
        if (auto it = std::find(pending.begin(), pending.end(), std::make_pair(r.key, trigger)); it != pending.end()) {
            pending.erase(it);
            return;
        }
        // The event is built now, while both entries can still be looked up, and is sent at the
        // very end.
        if (notify) exits.push_back(s_->MakeEvent(PhysicsEvent::Kind::Exit, trigger, r));
    };
    for (const TouchRecord& r : s_->touching)
        if (involves(r.key)) add(false, r);
    for (const PairKey& k : s_->triggers)
        if (involves(k)) add(true, TouchRecord{k});
    // With the records gone, neither OnFrameEnd nor a later removal can end the same pair again.
    std::erase_if(s_->touching, [&](const TouchRecord& r) { return involves(r.key); });
    std::erase_if(s_->triggers, involves);

    if (ColliderEntry* e = s_->Entry(id)) {
        // Box2D works the mass out from densities again when a fixture goes; the body's own mass is
        // set back before its next force or step.
        if (Rigidbody2D* rb = e->body.get(); rb && !e->fixtures.empty()) rb->massDirty_ = true;
        // Fixtures are released before the body that carries them, because the body would take
        // them along and leave dead pointers in the entry.
        s_->ClearFixtures(*e);
        if (e->ownBody) s_->FreeBody(e->ownBody);
        s_->colliders.erase(id);
    }
    c.world_ = nullptr;
    c.physicsId_ = 0;
    // Sent once the collider is fully out of the world, so a handler that removes more colliders
    // does not disturb a half-finished removal.
    for (const PhysicsEvent& ev : exits) Deliver(ev);
}

void PhysicsWorld2D::OnFrameEnd() {
    auto doomed = [&](uint32_t id) {
        const ColliderEntry* e = s_->Entry(id);
        return e && physics2d::Doomed(e->collider->gameObject());
    };
    // One doomed side is enough to end a pair.
    auto ending = [&](const PairKey& k) { return doomed(k.lo) || doomed(k.hi); };
    // Handlers may destroy more objects: go round until nothing is left to end.
    for (int round = 0; round < 16; ++round) {
        std::vector<PhysicsEvent> exits;
        for (const TouchRecord& r : s_->touching)
            if (ending(r.key)) exits.push_back(s_->MakeEvent(PhysicsEvent::Kind::Exit, false, r));
        for (const PairKey& k : s_->triggers)
            if (ending(k)) exits.push_back(s_->MakeEvent(PhysicsEvent::Kind::Exit, true, TouchRecord{k}));
        // The usual way out. The limit of 16 rounds stops handlers that keep destroying objects
        // from holding up the frame for ever.
        if (exits.empty()) return;
        // Records are erased before delivery; otherwise the next round would send the same exits
        // again.
        std::erase_if(s_->touching, [&](const TouchRecord& r) { return ending(r.key); });
        std::erase_if(s_->triggers, ending);
        ++s_->generation;
        for (const PhysicsEvent& ev : exits) Deliver(ev);
    }
}

void PhysicsWorld2D::AddJoint(WheelJoint2D& j) {
    if (j.world_) return;
    j.world_ = this;
    j.physicsId_ = nextId_++;
    // The Box2D joint is not made here; that is left to SyncJoints, which runs after the bodies
    // exist.
    s_->joints[j.physicsId_] = &j;
}

void PhysicsWorld2D::DestroyJoint(WheelJoint2D& j) {
    if (j.joint_ && !s_->Locked()) s_->world->DestroyJoint(j.joint_);
    j.joint_ = nullptr;
    j.bodyA_ = j.bodyB_ = nullptr;
}

void PhysicsWorld2D::RemoveJoint(WheelJoint2D& j) {
    if (j.world_ != this) return;
    DestroyJoint(j);
    s_->joints.erase(j.physicsId_);
    j.world_ = nullptr;
    j.physicsId_ = 0;
}

void PhysicsWorld2D::OnSceneUnloaded(Scene& scene) {
    // Components leave the world as their objects are torn down; this only catches stragglers.
    std::vector<Collider2D*> colliders;
    for (auto& [id, e] : s_->colliders)
        if (e.collider->gameObject().scene() == &scene) colliders.push_back(e.collider);
    // Collected first and removed second, because RemoveCollider erases from the map that the loop
    // above walks. No exit events go out.
    for (Collider2D* c : colliders) RemoveCollider(*c, false);
    std::vector<Rigidbody2D*> bodies;
    for (auto& [id, rb] : s_->bodies)
        if (rb->gameObject().scene() == &scene) bodies.push_back(rb);
    for (Rigidbody2D* rb : bodies) RemoveBody(*rb);
    std::vector<WheelJoint2D*> joints;
    for (auto& [id, j] : s_->joints)
        if (j->gameObject().scene() == &scene) joints.push_back(j);
    for (WheelJoint2D* j : joints) RemoveJoint(*j);
}

// --- sync -----------------------------------------------------------------------------------------

void PhysicsWorld2D::Sync() {
    // Changes made during a step wait for the next sync, since Box2D cannot create or destroy
    // anything while locked.
    if (s_->Locked()) return;
    s_->FreeDeferred();
    // The order matters. Colliders need the bodies they ride on, mass is set after fixture changes
    // have upset it, and joints come last because they connect finished bodies.
    SyncBodies();
    SyncColliders();
    for (auto& [id, rb] : s_->bodies)
        if (rb->massDirty_) rb->ApplyMass();
    SyncJoints();
    // Cleared after SyncColliders has read it. AddBody runs SyncBodies alone, so there the flag
    // stays set for the next full sync.
    resolveAll_ = false;
}

void PhysicsWorld2D::SyncBodies() {
    for (auto& [id, rb] : s_->bodies) {
        const Transform& t = rb->transform();
        if (!rb->body_) {
            b2BodyDef def;
            def.type = ToB2(rb->bodyType);
            def.position = ToB2(physics2d::PlanarPosition(t));
            def.angle = physics2d::PlanarAngle(t) * kDeg2Rad;
            def.linearVelocity =
                ToB2({physics2d::FiniteOr(rb->pendingVelocity_.x, 0), physics2d::FiniteOr(rb->pendingVelocity_.y, 0)});
            def.angularVelocity = physics2d::FiniteOr(rb->pendingAngularVelocity_, 0) * kDeg2Rad;
            def.userData.pointer = id;
            rb->body_ = s_->world->CreateBody(&def);
            rb->applied_ = {};
            rb->massDirty_ = true;
            // The body was just created from this transform, so the check below must not take it
            // for a move.
            rb->syncedVersion_ = t.version();
            resolveAll_ = true;
        }
        rb->ApplySettings();
        if (t.version() == rb->syncedVersion_) continue;
        // Moved by code since the body last agreed with its transform.
        rb->syncedVersion_ = t.version();
        const Vec2 p = physics2d::PlanarPosition(t);
        const float angle = physics2d::PlanarAngle(t) * kDeg2Rad;
        b2Body* b = rb->body_;
        // The version can also change for a new z or scale, which leaves the planar placement
        // alone, so the body is moved just when position or angle really differ.
        if (Vec2::Distance(p, FromB2(b->GetPosition())) > 1e-6f || std::fabs(angle - b->GetAngle()) > 1e-6f) {
            b->SetTransform(ToB2(p), angle);
            if (b->GetType() != b2_staticBody) b->SetAwake(true);
        }
    }
}

void PhysicsWorld2D::SyncColliders() {
    // One outline is reused for all colliders, which saves allocating its points for each of them.
    ColliderOutline& shape = s_->scratchShape;
    for (auto& [id, e] : s_->colliders) {
        Collider2D& c = *e.collider;
        const Transform& t = c.transform();
        const unsigned version = t.version();

        // Which body does it ride on? Reparenting or a body coming or going can change it; a
        // moving object with neither keeps what it found, without a lookup per step.
        if (resolveAll_ || !e.resolved || !SameChain(c.gameObject(), e.chain)) {
            Rigidbody2D* rb = c.rigidbody();
            // Fixtures cannot move between bodies, so a change of body drops them and the code
            // below builds new ones.
            if (!e.resolved || rb != e.body.get()) {
                s_->ClearFixtures(e);
                e.carrier = nullptr;
                e.body = rb;
            }
            e.resolved = true;
            e.chain.clear();
            for (const SceneObject* p = c.gameObject().parentObject(); p; p = p->parentObject()) e.chain.push_back(p);
        }

        b2Body* carrier = nullptr;
        if (Rigidbody2D* rb = e.body.get()) {
            // The collider has come under a Rigidbody2D and no longer needs its own static body.
            // The fixtures go first because they live on that body.
            if (e.ownBody) {
                s_->ClearFixtures(e);
                s_->FreeBody(e.ownBody);
                e.ownBody = nullptr;
                e.carrier = nullptr;
            }
            carrier = rb->body_;  // null while the body is out of the world: no shape then
        } else {
            // Without a Rigidbody2D the collider gets a static body that follows its transform.
            const Vec2 p = physics2d::PlanarPosition(t);
            const float angle = physics2d::PlanarAngle(t) * kDeg2Rad;
            if (!e.ownBody) {
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = ToB2(p);
                def.angle = angle;
                e.ownBody = s_->world->CreateBody(&def);
                e.ownBodyVersion = version;
            } else if (e.ownBodyVersion != version) {
                // A plain move shifts the static body. The outline relative to it stays the same,
                // so the fixtures survive.
                e.ownBody->SetTransform(ToB2(p), angle);
                e.ownBodyVersion = version;
            }
            carrier = e.ownBody;
        }
        if (carrier != e.carrier) {
            s_->ClearFixtures(e);
            e.carrier = carrier;
        }
        if (!carrier) continue;

        const int layer = c.gameObject().layer;
        if (layer != e.layer) {
            e.layer = layer;
            // Contacts made under the old layer are checked against the filter again.
            for (b2Fixture* f : e.fixtures) f->Refilter();
        }

        // Goes from the collider's space to the world and then into the body's. With an unrotated
        // body at x 5 and the collider at x 7 the offset is 2, and it is still 2 after both move
        // by 3. That is why riding along does not rebuild fixtures, while scaling or shifting the
        // collider does.
        const Affine2 toBody = physics2d::BodyFrame(*carrier).Inverse() * Affine2::FromMat4(t.localToWorld());
        c.Outline(toBody, shape);
        // Negative values become 0. A NaN passes through std::max and is caught by FiniteOr, as is
        // infinity.
        const ColliderEntry::Material material{physics2d::FiniteOr(std::max(c.density, 0.0f), 0),
                                               physics2d::FiniteOr(std::max(c.friction, 0.0f), 0),
                                               physics2d::FiniteOr(std::max(c.bounciness, 0.0f), 0), c.isTrigger};
        // The slack absorbs rounding in the transforms. Without it, fixtures would be rebuilt over
        // tiny differences, and destroying a fixture also destroys its contacts.
        if (e.built && material == e.material && shape.NearlyEquals(e.shape, 1e-4f)) continue;

        s_->ClearFixtures(e);
        // Named captures: a lambda may not capture a structured binding in every compiler we build with.
        physics2d::ForEachShape(shape, [&, id = id, &e = e](const b2Shape& piece) {
            b2FixtureDef def;
            // CreateFixture copies the shape, so pointing at the temporary piece is fine.
            def.shape = &piece;
            def.density = material.density;
            def.friction = material.friction;
            def.restitution = material.bounciness;
            def.isSensor = material.trigger;
            def.userData.pointer = id;
            e.fixtures.push_back(carrier->CreateFixture(&def));
        });
        // Logged once per registration, and just for polygons with too few points; an outline that
        // is merely too small stays silent.
        if (e.fixtures.empty() && !e.warned && c.kind() == ColliderKind2D::Polygon &&
            static_cast<const PolygonCollider2D&>(c).points.size() < 3) {
            log::Error("PolygonCollider2D on '" + c.gameObject().name + "' needs at least 3 points; it has no shape");
            e.warned = true;
        }
        e.shape = shape;
        e.material = material;
        // Set even when no piece was usable, so a bad outline is not tried again until it or the
        // material changes.
        e.built = true;
        // Box2D has just worked out the mass from the new densities; Sync puts the body's own mass
        // back right after this pass.
        if (Rigidbody2D* rb = e.body.get()) rb->massDirty_ = true;
    }
}

// --- step -------------------------------------------------------------------------------------------

void PhysicsWorld2D::OnPhysicsStep() { Simulate(engine_.time().fixedDeltaTime); }

void PhysicsWorld2D::Simulate(float dt) {
    // The flag stays set until the events are delivered, so a handler cannot start a step inside
    // this one.
    if (simulating_) {
        log::Error("Physics2D: a step was asked for from inside a physics callback; ignored");
        return;
    }
    // Written as a negated test so that NaN is refused along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    simulating_ = true;
    // Takes in everything code changed since the last sync, so the step starts from the current
    // transforms.
    Sync();
    BeginMoves(dt);
    s_->beginVelocities.clear();
    // Settings of zero or less still give one iteration of each kind.
    s_->world->Step(dt, std::max(velocityIterations, 1), std::max(positionIterations, 1));
    EndMoves();
    // The world is unlocked again, so whatever callbacks dropped during the step can go now.
    s_->FreeDeferred();
    // Transforms are written before events go out, so handlers see objects where the step left
    // them.
    WriteBack();
    CollectContacts();
    DeliverEvents();
    simulating_ = false;
}

void PhysicsWorld2D::BeginMoves(float dt) {
    for (auto& [id, rb] : s_->bodies) {
        b2Body* b = rb->body_;
        // A request for a body that does not exist yet is kept until there is one.
        if (!b || (!rb->movePosition_ && !rb->moveRotation_)) continue;
        // Velocity does not move a static body, so it is placed on the target directly.
        if (b->GetType() == b2_staticBody) {
            const b2Vec2 p = rb->movePosition_ ? ToB2(*rb->movePosition_) : b->GetPosition();
            const float a = rb->moveRotation_ ? *rb->moveRotation_ * kDeg2Rad : b->GetAngle();
            b->SetTransform(p, a);
        } else {
            // Saved for EndMoves, because the velocity set below is just a means of getting there.
            // A target 0.1 away with a step of 0.02 needs 5 units per second.
            rb->velocityBeforeMove_ = FromB2(b->GetLinearVelocity());
            rb->angularVelocityBeforeMove_ = b->GetAngularVelocity();
            // The velocity that lands the body on the target at the end of this step.
            if (rb->movePosition_) b->SetLinearVelocity(ToB2((*rb->movePosition_ - FromB2(b->GetPosition())) / dt));
            // From 0 to 9 degrees in a step of 0.02 is 0.157 radians, or about 7.85 radians per
            // second.
            if (rb->moveRotation_) b->SetAngularVelocity((*rb->moveRotation_ * kDeg2Rad - b->GetAngle()) / dt);
            b->SetAwake(true);
            rb->moving_ = true;
        }
        // A request lasts for one step; to keep moving, it has to be made again.
        rb->movePosition_.reset();
        rb->moveRotation_.reset();
    }
}

void PhysicsWorld2D::EndMoves() {
    for (auto& [id, rb] : s_->bodies) {
        if (!rb->moving_ || !rb->body_) continue;
        // Puts back the velocity from before the move, so the body does not fly on past its
        // target. Changes that gravity or collisions made to a moved body's velocity in this step
        // are dropped with it.
        rb->body_->SetLinearVelocity(ToB2(rb->velocityBeforeMove_));
        rb->body_->SetAngularVelocity(rb->angularVelocityBeforeMove_);
        rb->moving_ = false;
    }
}

void PhysicsWorld2D::WriteBack() {
    // Parents first: moving a parent carries its children, whose own bodies are written after.
    auto& order = s_->order;
    order.clear();
    for (auto& [id, rb] : s_->bodies) {
        const b2Body* b = rb->body_;
        // Static bodies follow their transforms and not the other way round, and disabled bodies
        // are not simulated.
        if (b && b->GetType() != b2_staticBody && b->IsEnabled()) order.emplace_back(Depth(rb->gameObject()), rb);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [depth, rb] : order) {
        Transform& t = rb->transform();
        const b2Body* b = rb->body_;
        const Vec2 p = FromB2(b->GetPosition());
        const float degrees = b->GetAngle() * kRad2Deg;
        const Vec3 now = t.position();
        // The depth in z is kept. Transforms that already agree are left alone, so resting bodies
        // cause no writes.
        if (std::fabs(now.x - p.x) > 1e-6f || std::fabs(now.y - p.y) > 1e-6f) t.SetPosition({p.x, p.y, now.z});
        const Vec3 e = t.eulerAngles();
        if (std::fabs(e.z - degrees) > 1e-4f) t.SetEulerAngles({e.x, e.y, degrees});
    }
    // Recorded after all the writes, so the next SyncBodies does not take the simulation's own
    // moves for changes made by code.
    for (auto& [depth, rb] : order) rb->syncedVersion_ = rb->transform().version();
}

}  // namespace engine
