// The wheel joint component and how the world builds and tunes its Box2D joint.
#include <box2d/box2d.h>

#include <cmath>

#include "PhysicsShapes2D.h"
#include "PhysicsWorldState2D.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(WheelJoint2D);

using physics2d::FiniteOr;
using physics2d::ToB2;

void WheelMotor2D::Fields(FieldVisitor& v) {
    v("motorSpeed", motorSpeed);
    v("maxMotorTorque", maxMotorTorque);
}

void WheelSuspension2D::Fields(FieldVisitor& v) {
    v("dampingRatio", dampingRatio);
    v("frequency", frequency);
    v("angle", angle);
}

void WheelJoint2D::Fields(FieldVisitor& v) {
    v("connectedBody", connectedBody);
    v("anchor", anchor);
    v("connectedAnchor", connectedAnchor);
    v("autoConnectedAnchor", autoConnectedAnchor);
    v("enableCollision", enableCollision);
    v("useMotor", useMotor);
    v("motor", motor);
    v("suspension", suspension);
}

// Spin of the connected body relative to the joint's own body, in degrees per second; 0 while no
// joint is built.
float WheelJoint2D::wheelSpeed() const { return joint_ ? joint_->GetJointAngularSpeed() * kRad2Deg : 0.0f; }

// Signed distance along the suspension axis between the two anchors, 0 when they line up across
// it.
float WheelJoint2D::suspensionTravel() const { return joint_ ? joint_->GetJointTranslation() : 0.0f; }

void WheelJoint2D::OnEnable() { PhysicsWorld2D::Of(engine()).AddJoint(*this); }

void WheelJoint2D::OnDisable() {
    if (world_) world_->RemoveJoint(*this);
}

WheelJoint2D::~WheelJoint2D() {
    if (world_) world_->RemoveJoint(*this);
}

// Brings each registered joint in line with its fields: finds the two bodies, drops the joint if
// either is unavailable, rebuilds it when something fixed at creation changed, then tunes motor
// and spring. World points come from transforms but are converted with Box2D poses, so the two
// must agree before this runs.
void PhysicsWorld2D::SyncJoints() {
    for (auto& [id, jp] : s_->joints) {
        WheelJoint2D& j = *jp;
        Rigidbody2D* own = j.GetComponent<Rigidbody2D>();
        Rigidbody2D* other = j.connectedBody.get();
        b2Body* a = own ? own->body_ : nullptr;
        b2Body* b = nullptr;
        if (other) {
            b = other->body_;
        } else if (j.applied_.connected) {
            b = nullptr;  // its body was destroyed: the joint lets go rather than pin the car to the world
        } else {
            if (!s_->ground) {
                // A default b2BodyDef is a static body at the origin without rotation, so local
                // points on it equal world points. One such body serves all joints that have no
                // connected body.
                b2BodyDef def;
                s_->ground = s_->world->CreateBody(&def);
            }
            b = s_->ground;
        }
        if (!a || !b || a == b) {
            DestroyJoint(j);
            // Only setup mistakes are reported, and once. A body that merely has no Box2D body at
            // the moment is passed over silently, and the joint is built when it has one.
            if (!j.warned_ && (!own || other == own)) {
                log::Error("WheelJoint2D on '" + j.gameObject().name + "': " +
                           (own ? "the connected body is its own body" : "needs a Rigidbody2D on the same object"));
                j.warned_ = true;
            }
            continue;
        }

        const WheelJoint2D::Applied& was = j.applied_;
        // These values are fixed when a Box2D joint is created, so a change means a new joint.
        // `connectedAnchor` counts only when authored by hand, since in automatic mode the rebuild
        // writes it itself.
        const bool rebuild = !j.joint_ || j.bodyA_ != a || j.bodyB_ != b || !(j.anchor == was.anchor) ||
                             j.autoConnectedAnchor != was.autoConfigure || j.enableCollision != was.enableCollision ||
                             j.suspension.angle != was.suspension.angle ||
                             (!j.autoConnectedAnchor && !(j.connectedAnchor == was.connectedAnchor));
        if (rebuild) {
            DestroyJoint(j);
            const Vec2 worldA = j.transform().TransformPoint(j.anchor).xy();
            Vec2 worldB = worldA;
            // Automatic mode places both anchors at the same world point and stores it in the
            // other body's space. With no other body it stays in world space: an anchor at world
            // (4, 1) is stored as (4, 1).
            if (j.autoConnectedAnchor)
                j.connectedAnchor = other ? other->transform().InverseTransformPoint(worldA).xy() : worldA;
            else
                worldB = other ? other->transform().TransformPoint(j.connectedAnchor).xy() : j.connectedAnchor;
            const float axis = FiniteOr(j.suspension.angle, 90) * kDeg2Rad;
            b2WheelJointDef def;
            def.bodyA = a;
            def.bodyB = b;
            def.localAnchorA = a->GetLocalPoint(ToB2(worldA));
            def.localAnchorB = b->GetLocalPoint(ToB2(worldB));
            // The axis lives in the own body's frame and turns with it. An angle of 90 gives (0,
            // 1), the body's up direction.
            def.localAxisA.Set(std::cos(axis), std::sin(axis));
            def.collideConnected = j.enableCollision;
            def.userData.pointer = id;
            j.joint_ = static_cast<b2WheelJoint*>(s_->world->CreateJoint(&def));
            j.bodyA_ = a;
            j.bodyB_ = b;
            // Stays true after the connected body goes away, which is how the lookup above tells a
            // lost body from one that was never set.
            j.applied_.connected = other != nullptr;
            j.applied_.anchor = j.anchor;
            j.applied_.connectedAnchor = j.connectedAnchor;
            j.applied_.autoConfigure = j.autoConnectedAnchor;
            j.applied_.enableCollision = j.enableCollision;
            j.applied_.suspension.angle = j.suspension.angle;
        }

        // Motor and spring can change every step without rebuilding the joint.
        b2WheelJoint* w = j.joint_;
        // Changing a motor value wakes both bodies. Writing only on a difference lets a parked car
        // stay asleep.
        if (w->IsMotorEnabled() != j.useMotor) w->EnableMotor(j.useMotor);
        const float speed = FiniteOr(j.motor.motorSpeed, 0) * kDeg2Rad;
        if (w->GetMotorSpeed() != speed) w->SetMotorSpeed(speed);
        // Box2D limits the motor to plus or minus this torque, so a negative value would turn the
        // range inside out.
        const float torque = std::max(FiniteOr(j.motor.maxMotorTorque, 0), 0.0f);
        if (w->GetMaxMotorTorque() != torque) w->SetMaxMotorTorque(torque);
        const float frequency = FiniteOr(j.suspension.frequency, 0);
        float stiffness = 0, damping = 0;
        if (frequency > 0) {
            // Stiffness depends on both masses, hence the fresh calculation each time, after the
            // bodies have their mass. Masses 3 and 1 act as 3 * 1 / 4 = 0.75; at 2 Hz and damping
            // ratio 0.5 that gives a stiffness of about 118 and a damping of about 9.4.
            b2LinearStiffness(stiffness, damping, frequency, std::max(FiniteOr(j.suspension.dampingRatio, 0), 0.0f), a,
                              b);
            // The zero-length limit from a springless setup would hold the wheel still and leave
            // the spring no travel.
            if (w->IsLimitEnabled()) w->EnableLimit(false);
        } else if (!w->IsLimitEnabled()) {
            // No spring: the wheel stays at its anchor.
            w->SetLimits(0, 0);
            w->EnableLimit(true);
        }
        w->SetStiffness(stiffness);
        w->SetDamping(damping);
        j.applied_.useMotor = j.useMotor;
        j.applied_.motor = j.motor;
        j.applied_.suspension = j.suspension;
    }
}

}  // namespace engine
