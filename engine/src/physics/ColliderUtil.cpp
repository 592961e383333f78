/*
 * Helpers that copy collider shapes and compare colliders by their bounding boxes.
 */
#include "engine/physics/ColliderUtil.h"

#include "engine/physics/Physics.h"

namespace engine {

// Shape data is copied only between colliders of the same kind, but the offset is copied in every
// case. Trigger, density, friction and bounciness stay as they are.
void CopyFrom(Collider2D& dest, const Collider2D& source) {
    if (&dest == &source) return;
    if (auto* d = dynamic_cast<BoxCollider2D*>(&dest)) {
        if (auto* s = dynamic_cast<const BoxCollider2D*>(&source)) d->size = s->size;
    } else if (auto* d = dynamic_cast<CircleCollider2D*>(&dest)) {
        if (auto* s = dynamic_cast<const CircleCollider2D*>(&source)) d->radius = s->radius;
    } else if (auto* d = dynamic_cast<PolygonCollider2D*>(&dest)) {
        if (auto* s = dynamic_cast<const PolygonCollider2D*>(&source)) d->points = s->points;
    }
    dest.offset = source.offset;
}

bool IsOverlapping(const Collider2D& a, const Collider2D& b) {
    const Bounds ba = a.bounds();
    Vec3 lo = ba.min(), hi = ba.max();
    // Stretching one box along z makes objects at ordinary depths compare in x and y alone.
    lo.z = -999;
    hi.z = 999;
    return Bounds::FromMinMax(lo, hi).Intersects(b.bounds());
}

std::vector<Collider2D*> OverlapBoundsAll(const Collider2D& c, int layerMask, bool includeTriggers) {
    std::vector<Collider2D*> out;
    // Returns quietly without an engine, where the Physics2D queries log an error.
    if (!c.isActiveAndEnabled() || !Engine::HasCurrent()) return out;
    Physics2D::World().OverlapColliderBounds(c, out, layerMask, includeTriggers);
    return out;
}

}  // namespace engine
