#pragma once
// A 2D physics body. Colliders on its object and on its descendants (down to the next body) move
// with it. Authored settings are plain fields; the simulation picks up edits before its next step
// or query. Angles are in degrees, angular speeds in degrees per second.
#include <cstdint>
#include <optional>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes2D.h"

class b2Body;

namespace engine {

class PhysicsWorld2D;

class Rigidbody2D final : public Component {
public:
    TOBBI_COMPONENT(Rigidbody2D)

    BodyType2D bodyType = BodyType2D::Dynamic;
    float gravityScale = 1;
    // With massFromColliders off the body weighs `mass` whatever the colliders' densities; with it on the
    // mass comes from the colliders' areas and densities.
    float mass = 1;
    bool massFromColliders = false;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    // Off: the body and its colliders leave the simulation and the queries until switched on again.
    bool simulated = true;
    // Swept collision against static shapes, for fast movers such as darts.
    bool continuous = false;

    void Fields(FieldVisitor& v) override;

    bool isKinematic() const { return bodyType == BodyType2D::Kinematic; }
    void SetKinematic(bool kinematic) { bodyType = kinematic ? BodyType2D::Kinematic : BodyType2D::Dynamic; }

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);
    // The body's placement in the simulation (the transform follows it after each step).
    Vec2 position() const;
    float rotation() const;

    void AddForce(Vec2 force, ForceKind2D mode = ForceKind2D::Force);
    void AddForceAt(Vec2 force, Vec2 worldPoint, ForceKind2D mode = ForceKind2D::Force);
    void AddTorque(float torque, ForceKind2D mode = ForceKind2D::Force);
    // Moves the body to `position` (or turns it to `degrees`) during the next step, sweeping through
    // what lies between, as a kinematic body should.
    void MovePosition(Vec2 position);
    void MoveRotation(float degrees);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();
    // The mass in use (after the colliders' contribution when massFromColliders is on).
    float currentMass() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Rigidbody2D() override;

private:
    friend class PhysicsWorld2D;
    struct Applied {
        bool valid = false;
        BodyType2D bodyType = BodyType2D::Dynamic;
        float gravityScale = 0, mass = 0, linearDrag = 0, angularDrag = 0;
        bool massFromColliders = false, freezeRotation = false, simulated = false, continuous = false;
    };
    // Pushes changed settings into the body; recomputes the mass when something it rests on changed.
    void ApplySettings();
    void ApplyMass();

    PhysicsWorld2D* world_ = nullptr;
    uint32_t physicsId_ = 0;
    b2Body* body_ = nullptr;  // owned by the world, which clears this before it destroys the body
    Applied applied_;
    bool massDirty_ = true;
    unsigned syncedVersion_ = 0;  // transform version the body last agreed with
    Vec2 pendingVelocity_{};      // set before the body exists
    float pendingAngularVelocity_ = 0;
    std::optional<Vec2> movePosition_;
    std::optional<float> moveRotation_;
    Vec2 velocityBeforeMove_{};
    float angularVelocityBeforeMove_ = 0;
    bool moving_ = false;
};

}  // namespace engine
