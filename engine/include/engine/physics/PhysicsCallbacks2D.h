#pragma once
// Contact and trigger notifications. A component that wants them also derives from
// PhysicsCallbacks2D and overrides what it needs:
//
//   struct Popper : Component, PhysicsCallbacks2D {
//       void OnTriggerEnter2D(Collider2D& other) override { if (other.gameObject().CompareTag("Nail")) Pop(); }
//   };
//
// They arrive after each physics step (never in the middle of one), on every enabled component of
// the collider's object and, when the collider belongs to a body on an ancestor, of the body's object.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

struct TouchPoint2D {
    Vec2 point{};
    Vec2 normal{};         // points from the other collider towards the receiving one
    float separation = 0;  // negative while the shapes overlap
};

// The contact points of one touching pair: at most two, as a 2D manifold has, kept inline so that
// delivering contacts allocates nothing.
struct TouchPoints2D {
    static constexpr int kMax = 2;
    TouchPoint2D items[kMax];
    int count = 0;

    int size() const { return count; }
    bool empty() const { return count == 0; }
    const TouchPoint2D& operator[](int i) const { return items[i]; }
    const TouchPoint2D* begin() const { return items; }
    const TouchPoint2D* end() const { return items + count; }
    void push_back(const TouchPoint2D& p) {
        if (count < kMax) items[count++] = p;
    }
};

struct Collision2D {
    Collider2D* collider = nullptr;  // the receiving side's collider
    Collider2D* other = nullptr;     // the collider it touched
    Rigidbody2D* otherBody = nullptr;
    TouchPoints2D contacts;   // empty on exit
    Vec2 relativeVelocity{};  // the other body's velocity minus this one's, when contact began

    SceneObject& otherObject() const;
    Transform& otherTransform() const;
};

class PhysicsCallbacks2D {
public:
    virtual ~PhysicsCallbacks2D() = default;
    // Enter on the step the shapes start touching, stay on each later step while they touch, exit on
    // the step they part, or at once when either collider is disabled or destroyed.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
};

}  // namespace engine
