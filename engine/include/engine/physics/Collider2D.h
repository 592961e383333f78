#pragma once
// 2D colliders: box, circle and polygon. A collider belongs to the nearest Rigidbody2D on its object
// or an ancestor; without one it is a static shape at its transform. Shapes follow the object's
// world placement and scale (a circle's radius follows the larger axis scale).
#include <cstdint>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes2D.h"

namespace engine {

class PhysicsWorld2D;

enum class ColliderKind2D { Box, Circle, Polygon };

class Collider2D : public Component {
public:
    // Triggers report overlaps (OnTrigger*2D) and push nothing.
    bool isTrigger = false;
    Vec2 offset{};  // in the object's local space
    float density = 1;
    float friction = 0.4f;
    float bounciness = 0;

    virtual ColliderKind2D kind() const = 0;
    // The shape as seen through `toFrame`, a map from the object's local space.
    virtual void Outline(const Affine2& toFrame, ColliderOutline& out) const = 0;

    void Fields(FieldVisitor& v) override;

    // World-space box around the shape; its depth is the object's z, with no thickness.
    Bounds bounds() const;
    // The body this collider moves with, if any.
    Rigidbody2D* rigidbody() const;

    // Tests against the shape in the world now; a disabled collider contains and touches nothing.
    bool Contains(Vec2 worldPoint) const;
    // Whether the two shapes touch or overlap, whatever their bodies or trigger flags (two colliders
    // of one body never touch).
    bool Touches(const Collider2D& other) const;
    // Whether this shape touches any enabled collider on a layer of the mask.
    bool TouchesLayers(int layerMask = kAllLayers) const;
    // Enabled colliders that overlap this one, nearest the camera first.
    std::vector<Collider2D*> OverlapColliders(int layerMask = kAllLayers, bool includeTriggers = true) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider2D() override;

private:
    friend class PhysicsWorld2D;
    PhysicsWorld2D* world_ = nullptr;
    uint32_t physicsId_ = 0;
};

class BoxCollider2D final : public Collider2D {
public:
    TOBBI_COMPONENT(BoxCollider2D)
    Vec2 size{1, 1};

    ColliderKind2D kind() const override { return ColliderKind2D::Box; }
    void Outline(const Affine2& toFrame, ColliderOutline& out) const override;
    void Fields(FieldVisitor& v) override;
};

class CircleCollider2D final : public Collider2D {
public:
    TOBBI_COMPONENT(CircleCollider2D)
    float radius = 0.5f;

    ColliderKind2D kind() const override { return ColliderKind2D::Circle; }
    void Outline(const Affine2& toFrame, ColliderOutline& out) const override;
    void Fields(FieldVisitor& v) override;
};

// A closed outline of points in local space; concave outlines are split into convex pieces.
class PolygonCollider2D final : public Collider2D {
public:
    TOBBI_COMPONENT(PolygonCollider2D)
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

    ColliderKind2D kind() const override { return ColliderKind2D::Polygon; }
    void Outline(const Affine2& toFrame, ColliderOutline& out) const override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace engine
