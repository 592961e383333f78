/*
 * Mirrors a component's fields onto the Box2D body held in `body_`. ApplySettings pushes just the
 * fields that differ from the snapshot in `applied_`, then calls ApplyMass if the mass was
 * disturbed. The force methods run ApplySettings first, so a field edited just before a push
 * already counts. Velocity calls go to the body while there is one and to pending values
 * otherwise, and position and rotation then fall back to the transform. MovePosition and
 * MoveRotation merely record a target. Angles are degrees here and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "PhysicsShapes2D.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(Rigidbody2D);

using physics2d::FromB2;
using physics2d::ToB2;

namespace {

// Used for drag: -1, NaN and infinity all become 0. A negative damping would make Box2D speed the
// body up instead of slowing it.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

bool FiniteVec(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void Rigidbody2D::Fields(FieldVisitor& v) {
    v("bodyType", bodyType);
    v("gravityScale", gravityScale);
    v("mass", mass);
    v("massFromColliders", massFromColliders);
    v("linearDrag", linearDrag);
    v("angularDrag", angularDrag);
    v("freezeRotation", freezeRotation);
    v("simulated", simulated);
    v("continuous", continuous);
}

void Rigidbody2D::OnEnable() { PhysicsWorld2D::Of(engine()).AddBody(*this); }

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

void Rigidbody2D::OnDestroy() {
    // Colliders that named this body as theirs look again on the next sync.
    if (auto* w = engine().GetModule<PhysicsWorld2D>()) w->BodyDestroyed();
}

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->RemoveBody(*this);
}

// Needs an unlocked world, since Box2D refuses type, enabled and mass changes during a step.
// Without a body nothing is recorded, so the fields are still compared in full once one exists.
void Rigidbody2D::ApplySettings() {
    if (!body_) return;
    Applied want;
    want.valid = true;
    want.bodyType = bodyType;
    want.gravityScale = std::isfinite(gravityScale) ? gravityScale : 1.0f;
    want.mass = mass;
    want.massFromColliders = massFromColliders;
    want.linearDrag = NonNegative(linearDrag);
    want.angularDrag = NonNegative(angularDrag);
    want.freezeRotation = freezeRotation;
    want.simulated = simulated;
    want.continuous = continuous;
    // Copied before `applied_` is overwritten, because every comparison below needs the old
    // values. An invalid snapshot means nothing was pushed yet, so all settings go out whatever
    // they hold.
    const Applied was = applied_;
    const bool all = !was.valid;
    applied_ = want;

    if (all || want.bodyType != was.bodyType) {
        body_->SetType(ToB2(want.bodyType));
        // SetType and SetFixedRotation make Box2D recompute mass from fixture densities, which
        // would wipe out an authored mass. The flag makes ApplyMass put it back.
        massDirty_ = true;
    }
    if (all || want.gravityScale != was.gravityScale) body_->SetGravityScale(want.gravityScale);
    if (all || want.linearDrag != was.linearDrag) body_->SetLinearDamping(want.linearDrag);
    if (all || want.angularDrag != was.angularDrag) body_->SetAngularDamping(want.angularDrag);
    if (all || want.freezeRotation != was.freezeRotation) {
        body_->SetFixedRotation(want.freezeRotation);
        massDirty_ = true;
    }
    if (all || want.continuous != was.continuous) body_->SetBullet(want.continuous);
    if (all || want.simulated != was.simulated) body_->SetEnabled(want.simulated);
    if (all || want.mass != was.mass || want.massFromColliders != was.massFromColliders) {
        if (!massFromColliders && !(std::isfinite(mass) && mass > 0))
            log::Error("Rigidbody2D on '" + gameObject().name + "': mass must be above zero, got " +
                       std::to_string(mass) + "; using 1");
        massDirty_ = true;
    }
    if (massDirty_) ApplyMass();
}

void Rigidbody2D::ApplyMass() {
    massDirty_ = false;
    // Only dynamic bodies carry mass. Dropping the flag here loses nothing, as a later switch to
    // dynamic raises it again.
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    if (massFromColliders) {
        body_->ResetMassData();
        return;
    }
    // The shapes' own proportions at unit density, scaled to the mass asked for.
    // Box2D's vectors are left uninitialised by their constructor: zero them ourselves.
    b2MassData total{};
    total.center.SetZero();
    auto accumulate = [&](bool solidOnly) {
        for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
            if (solidOnly && f->IsSensor()) continue;
            b2MassData md;
            f->GetShape()->ComputeMass(&md, 1.0f);
            total.mass += md.mass;
            // Centres are weighted by mass and divided out later. ComputeMass gives inertia about
            // the body origin, so the shapes' values can simply be added.
            total.center += md.mass * md.center;
            total.I += md.I;
        }
    };
    accumulate(true);
    // Triggers count only when the solid shapes have no mass at all, so a body made purely of
    // triggers still gets a centre and inertia.
    if (total.mass <= 0) accumulate(false);

    const float m = std::isfinite(mass) && mass > 0 ? mass : 1.0f;
    b2MassData out{};
    out.center.SetZero();
    out.mass = m;
    if (total.mass > 0) {
        const b2Vec2 c = (1.0f / total.mass) * total.center;
        const float arm = b2Dot(c, c);
        // Moves inertia from the origin to the centre of mass, then scales it. A 1x1 box centred
        // at (3, 0) with mass 2 has total.mass 1, total.I 9.167 and arm 9, giving 0.167 * 2 =
        // 0.333. Below, m * arm = 18 is added back, because SetMassData expects inertia about the
        // origin and subtracts that part itself.
        const float aroundCenter = (total.I - total.mass * arm) * (m / total.mass);
        out.center = c;
        // Too little to turn on (rounding of tiny shapes far from the body): the body does not turn.
        out.I = aroundCenter > 1e-6f * std::max(1.0f, m * arm) ? aroundCenter + m * arm : 0.0f;
    }
    body_->SetMassData(&out);
}

Vec2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : pendingVelocity_; }

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!FiniteVec(v)) {
        log::Error("Rigidbody2D on '" + gameObject().name + "': velocity must be finite");
        return;
    }
    if (body_)
        body_->SetLinearVelocity(ToB2(v));
    else
        pendingVelocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : pendingAngularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    // Non-finite input leaves the old spin in place. The pending value stays in degrees, so the
    // getter converts only what it reads from Box2D.
    if (!std::isfinite(degreesPerSecond)) return;
    if (body_)
        body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
    else
        pendingAngularVelocity_ = degreesPerSecond;
}

Vec2 Rigidbody2D::position() const {
    if (body_) return FromB2(body_->GetPosition());
    return transform().position().xy();
}

float Rigidbody2D::rotation() const {
    if (body_) return body_->GetAngle() * kRad2Deg;
    return transform().eulerAngles().z;
}

void Rigidbody2D::AddForce(Vec2 force, ForceKind2D mode) {
    // Applied first so that an impulse is divided by the current mass: after changing `mass` from
    // 1 to 2, an impulse of 4 adds a speed of 2, not 4.
    ApplySettings();
    if (!body_ || !FiniteVec(force)) return;
    if (mode == ForceKind2D::Impulse)
        body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddForceAt(Vec2 force, Vec2 worldPoint, ForceKind2D mode) {
    ApplySettings();
    if (!body_ || !FiniteVec(force) || !FiniteVec(worldPoint)) return;
    if (mode == ForceKind2D::Impulse)
        body_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else
        body_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceKind2D mode) {
    ApplySettings();
    if (!body_ || !std::isfinite(torque)) return;
    if (mode == ForceKind2D::Impulse)
        body_->ApplyAngularImpulse(torque, true);
    else
        body_->ApplyTorque(torque, true);
}

void Rigidbody2D::MovePosition(Vec2 p) {
    // The body does not move here, and a second call replaces the first target. A non-finite
    // target is dropped and the earlier one kept.
    if (FiniteVec(p)) movePosition_ = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (std::isfinite(degrees)) moveRotation_ = degrees;
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    // Box2D also zeroes the velocities and pending forces of a body put to sleep, so waking it
    // does not resume its motion.
    if (body_) body_->SetAwake(false);
}

// Box2D reports 0 for static and kinematic bodies. Without a body this is the authored field,
// unchecked.
float Rigidbody2D::currentMass() const { return body_ ? body_->GetMass() : mass; }

}  // namespace engine
