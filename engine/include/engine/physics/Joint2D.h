#pragma once
// Joints between 2D bodies. A joint sits on an object with a Rigidbody2D and ties that body to
// `connectedBody` (or to a fixed point of the world when it has none).
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"

class b2WheelJoint;
class b2Body;

namespace engine {

class FieldVisitor;
class PhysicsWorld2D;

struct WheelMotor2D {
    float motorSpeed = 0;  // degrees per second; negative turns clockwise
    float maxMotorTorque = 10000;
    void Fields(FieldVisitor& v);
    bool operator==(const WheelMotor2D&) const = default;
};

struct WheelSuspension2D {
    float dampingRatio = 0.7f;
    float frequency = 2;  // hertz; zero or less holds the wheel rigidly
    float angle = 90;     // direction of travel in the body's frame, degrees (90: straight up)
    void Fields(FieldVisitor& v);
    bool operator==(const WheelSuspension2D&) const = default;
};

// A wheel on a spring: the connected body turns freely (or under the motor) and slides along the
// suspension axis of this body. If the connected body is destroyed the joint lets go (it does not
// fall back to the world) until another body is connected.
class WheelJoint2D final : public Component {
public:
    TOBBI_COMPONENT(WheelJoint2D)

    Ref<Rigidbody2D> connectedBody;
    Vec2 anchor{};           // on this object, in its local space
    Vec2 connectedAnchor{};  // on the connected object, in its local space (world space without one)
    // On: the connected anchor is taken from where `anchor` lies when the joint is made.
    bool autoConnectedAnchor = true;
    bool enableCollision = false;
    bool useMotor = false;
    WheelMotor2D motor;
    WheelSuspension2D suspension;

    void Fields(FieldVisitor& v) override;

    // Turning speed of the wheel relative to this body, degrees per second.
    float wheelSpeed() const;
    // Travel along the suspension axis.
    float suspensionTravel() const;
    bool isConnected() const { return joint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    ~WheelJoint2D() override;

private:
    friend class PhysicsWorld2D;
    struct Applied {
        bool useMotor = false;
        WheelMotor2D motor;
        WheelSuspension2D suspension;
        Vec2 anchor{}, connectedAnchor{};
        bool autoConfigure = true, enableCollision = false;
        bool connected = false;  // built with a connected body (not the world)
    };
    PhysicsWorld2D* world_ = nullptr;
    uint32_t physicsId_ = 0;
    b2WheelJoint* joint_ = nullptr;  // owned by the world, which clears this before destroying it
    b2Body* bodyA_ = nullptr;
    b2Body* bodyB_ = nullptr;
    Applied applied_;
    bool warned_ = false;
};

}  // namespace engine
