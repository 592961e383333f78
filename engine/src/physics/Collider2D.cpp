/*
 * Ties collider components to the physics world and describes their shapes. Enabling adds a
 * collider to the engine's world, and disabling or destroying removes it. Each shape writes its
 * geometry through Outline, which bounds uses directly, while touch and overlap queries are passed
 * to the world.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(BoxCollider2D, Collider2D);
TOBBI_REGISTER_COMPONENT(CircleCollider2D, Collider2D);
TOBBI_REGISTER_COMPONENT(PolygonCollider2D, Collider2D);

void Collider2D::Fields(FieldVisitor& v) {
    v("isTrigger", isTrigger);
    v("offset", offset);
    v("density", density);
    v("friction", friction);
    v("bounciness", bounciness);
}

// Queries on this collider depend on world_, so they find nothing while it is null.
void Collider2D::OnEnable() { PhysicsWorld2D::Of(engine()).AddCollider(*this); }

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(*this, true);
}

Collider2D::~Collider2D() {
    // Normally gone at OnDisable already; a silent removal covers the rest.
    if (world_) world_->RemoveCollider(*this, false);
}

// Worked out from the current transform, so it needs no physics world. The box is flat, with both
// z values at the object's own z.
Bounds Collider2D::bounds() const {
    ColliderOutline shape;
    Outline(Affine2::FromMat4(transform().localToWorld()), shape);
    const Vec3 p = transform().position();
    Vec2 lo, hi;
    if (shape.circle) {
        lo = shape.center - Vec2{shape.radius, shape.radius};
        hi = shape.center + Vec2{shape.radius, shape.radius};
    } else if (!shape.points.empty()) {
        lo = hi = shape.points.front();
        for (Vec2 q : shape.points) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
    } else {
        // A shape without points shrinks to a single spot at the object's position, with the
        // offset left out.
        lo = hi = p.xy();
    }
    return Bounds::FromMinMax({lo.x, lo.y, p.z}, {hi.x, hi.y, p.z});
}

// Searches from the collider's own object up through its parents, so the nearest body wins.
Rigidbody2D* Collider2D::rigidbody() const {
    for (const SceneObject* o = &gameObject(); o; o = o->parentObject())
        if (auto* rb = o->GetComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

bool Collider2D::Contains(Vec2 worldPoint) const { return world_ && world_->ColliderContains(*this, worldPoint); }

bool Collider2D::Touches(const Collider2D& other) const { return world_ && world_->AreTouching(*this, other); }

bool Collider2D::TouchesLayers(int layerMask) const { return world_ && world_->TouchesLayers(*this, layerMask); }

std::vector<Collider2D*> Collider2D::OverlapColliders(int layerMask, bool includeTriggers) const {
    std::vector<Collider2D*> out;
    if (world_) world_->OverlapCollider(*this, out, layerMask, includeTriggers);
    return out;
}

// --- shapes -----------------------------------------------------------------------------------------

void BoxCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v("size", size);
}

// Corners go counter-clockwise before the transform, and a negative size counts as positive. Size
// (2, 4) with offset (1, 0) gives (0, -2), (2, -2), (2, 2) and (0, 2).
void BoxCollider2D::Outline(const Affine2& m, ColliderOutline& out) const {
    out.Clear();
    const Vec2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    out.points.push_back(m.Apply(offset + Vec2{-h.x, -h.y}));
    out.points.push_back(m.Apply(offset + Vec2{h.x, -h.y}));
    out.points.push_back(m.Apply(offset + Vec2{h.x, h.y}));
    out.points.push_back(m.Apply(offset + Vec2{-h.x, h.y}));
}

void CircleCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v("radius", radius);
}

// One scale factor applies to the whole radius, so the shape remains a circle even when the object
// is scaled unevenly.
void CircleCollider2D::Outline(const Affine2& m, ColliderOutline& out) const {
    out.Clear();
    out.circle = true;
    out.center = m.Apply(offset);
    out.radius = std::fabs(radius) * m.MaxScale();
}

void PolygonCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    v("points", points);
}

void PolygonCollider2D::Outline(const Affine2& m, ColliderOutline& out) const {
    out.Clear();
    // The offset is added before the transform, so it turns and scales with the object. Point
    // order is kept.
    for (Vec2 p : points) out.points.push_back(m.Apply(offset + p));
}

}  // namespace engine
