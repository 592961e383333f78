// Overlap and ray queries over the physics world. Each query syncs first, so it sees what code
// changed this frame.
#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

#include "PhysicsShapes2D.h"
#include "PhysicsWorldState2D.h"

namespace engine {

using physics2d::FromB2;
using physics2d::ToB2;

namespace {

// The solver lets resting shapes sit about one slop apart, so touching has to mean closer than
// this and not a distance of exactly zero.
constexpr float kTouchTolerance = b2_linearSlop;
// Stands in for an infinite or huge distance, so that the ray's end point and the hit distances
// stay finite.
constexpr float kLongestRay = 1e5f;

// Layer and material are the copies stored in the entry, not the component's live fields, so the
// answer is as fresh as the last Sync.
bool Accepts(const ColliderEntry& e, int layerMask, bool includeTriggers) {
    return MaskHasLayer(layerMask, e.layer) && (includeTriggers || !e.material.trigger);
}

// A concave collider owns several fixtures and would otherwise be listed once per piece that
// matches.
void AddUnique(std::vector<Collider2D*>& out, Collider2D* c) {
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
}

b2AABB Around(Vec2 p, float r) { return {ToB2(p - Vec2{r, r}), ToB2(p + Vec2{r, r})}; }

// With useRadii the circle radius and Box2D's thin polygon skin are taken off the distance, and
// overlapping shapes give 0. The skin is two slops wide, so two polygons count as touching until
// their outlines are five slops apart. Child index 0 is enough because circles and polygons have a
// single child.
float DistanceBetween(const b2Fixture& a, const b2Fixture& b) {
    b2DistanceInput in;
    in.proxyA.Set(a.GetShape(), 0);
    in.proxyB.Set(b.GetShape(), 0);
    in.transformA = a.GetBody()->GetTransform();
    in.transformB = b.GetBody()->GetTransform();
    in.useRadii = true;
    b2SimplexCache cache;
    // Tells Box2D there is no earlier simplex to start from. The cache has no initial value of its
    // own, so this must be set.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance;
}

}  // namespace

// Lower z comes first, and equal z falls back to the registration id, so the same scene gives the
// same order on each call.
void PhysicsWorld2D::SortForQueries(std::vector<Collider2D*>& out) const {
    std::stable_sort(out.begin(), out.end(), [](const Collider2D* x, const Collider2D* y) {
        const float zx = x->transform().position().z, zy = y->transform().position().z;
        if (zx != zy) return zx < zy;

        return x->physicsId_ < y->physicsId_;
    });
}

// Every accepted collider with a shape for which `test(fixture)` holds, found around `aabb`.
template <class Test>
void PhysicsWorld2D::Gather(const b2AABB& aabb, int layerMask, bool includeTriggers, std::vector<Collider2D*>& out,
                            Test&& test) {
    std::vector<b2Fixture*> found;
    s_->Query(aabb, found);
    for (b2Fixture* f : found) {
        const ColliderEntry* e = s_->Entry(State::IdOf(f));
        // The cheap layer and trigger checks run before the exact shape test. Results are appended
        // and `out` is not cleared, which lets OverlapCollider call this once per fixture and
        // build one list without repeats.
        if (e && Accepts(*e, layerMask, includeTriggers) && test(*f)) AddUnique(out, e->collider);
    }
}

Collider2D* PhysicsWorld2D::OverlapPoint(Vec2 point, int layerMask) {
    std::vector<Collider2D*> all;
    OverlapPointAll(point, all, layerMask);
    // The list is sorted, so this is the hit with the lowest z and, among equals, the one
    // registered first.
    return all.empty() ? nullptr : all.front();
}

void PhysicsWorld2D::OverlapPointAll(Vec2 point, std::vector<Collider2D*>& out, int layerMask) {
    out.clear();
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    Sync();
    // The tiny box just finds candidates; TestPoint on the exact point decides.
    Gather(Around(point, 1e-4f), layerMask, queriesIncludeTriggers, out,
           [&](const b2Fixture& f) { return f.TestPoint(ToB2(point)); });
    SortForQueries(out);
}

void PhysicsWorld2D::OverlapCircleAll(Vec2 center, float radius, std::vector<Collider2D*>& out, int layerMask) {
    out.clear();
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius)) return;
    // Zero, negative and tiny radii become a point test, which does its own clearing, syncing and
    // sorting.
    if (radius < physics2d::kMinRadius) {
        OverlapPointAll(center, out, layerMask);
        return;
    }
    Sync();
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = radius;
    // The circle's centre is already in world coordinates, so its transform must add nothing.
    const b2Transform identity(b2Vec2(0, 0), b2Rot(0));
    Gather(Around(center, radius), layerMask, queriesIncludeTriggers, out, [&](const b2Fixture& f) {
        return b2TestOverlap(&circle, 0, f.GetShape(), 0, identity, f.GetBody()->GetTransform());
    });
    SortForQueries(out);
}

void PhysicsWorld2D::OverlapBoxAll(Vec2 center, Vec2 size, float angleDegrees, std::vector<Collider2D*>& out,
                                   int layerMask) {
    out.clear();
    const Affine2 pose = Affine2::Pose(center, physics2d::FiniteOr(angleDegrees, 0));
    // A mirrored size covers the same box: a size of (-2, 4) gives half extents 1 and 2.
    const Vec2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    const std::vector<Vec2> corners{pose.Apply({-h.x, -h.y}), pose.Apply({h.x, -h.y}), pose.Apply({h.x, h.y}),
                                    pose.Apply({-h.x, h.y})};
    b2PolygonShape box;
    // A size that is not finite fails here too and is tested as the centre point. A centre that is
    // not finite also lands here, and OverlapPointAll then returns an empty list.
    if (!physics2d::MakePolygon(corners, box)) {
        OverlapPointAll(center, out, layerMask);  // a box too thin to test is its centre
        return;
    }
    Sync();
    b2AABB aabb;
    const b2Transform identity(b2Vec2(0, 0), b2Rot(0));
    box.ComputeAABB(&aabb, identity, 0);
    Gather(aabb, layerMask, queriesIncludeTriggers, out, [&](const b2Fixture& f) {
        return b2TestOverlap(&box, 0, f.GetShape(), 0, identity, f.GetBody()->GetTransform());
    });
    SortForQueries(out);
}

RayHit2D PhysicsWorld2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    std::vector<RayHit2D> hits;
    RaycastAll(origin, direction, distance, hits, layerMask);
    return hits.empty() ? RayHit2D{} : hits.front();
}

void PhysicsWorld2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, std::vector<RayHit2D>& out,
                                int layerMask) {
    out.clear();
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return;
    const Vec2 dir = direction.Normalized();
    // NaN becomes 0, which leaves just the colliders at the origin. A negative distance ends the
    // same way at the length check below.
    const float length = std::isnan(distance) ? 0.0f : std::min(distance, kLongestRay);

    // Colliders around the origin are hit at once, whatever the direction.
    std::vector<Collider2D*> inside;
    // This call also does the Sync for the whole ray cast. Box2D's own cast does not report a
    // shape the ray starts in, so those colliders have to be found separately.
    OverlapPointAll(origin, inside, layerMask);
    for (Collider2D* c : inside) out.push_back({c, origin, -dir, 0, 0});
    // A normalized direction has a squared length of 1, so anything below a half means there was
    // no usable direction.
    if (dir.SqrLength() < 0.5f || length < 1e-5f) return;

    struct Cast : b2RayCastCallback {
        PhysicsWorld2D::State* s;
        int mask;
        bool triggers;
        std::vector<RayHit2D>* hits;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            const ColliderEntry* e = s->Entry(State::IdOf(f));
            if (!e || !Accepts(*e, mask, triggers)) return -1;  // not this one: carry on unclipped
            for (RayHit2D& h : *hits)
                if (h.collider == e->collider) {
                    // One hit is kept per collider, the nearest over its pieces. Colliders around
                    // the origin already hold fraction 0, which nothing can undercut.
                    if (fraction < h.fraction) h = {e->collider, FromB2(point), FromB2(normal), 0, fraction};
                    return 1;
                }
            hits->push_back({e->collider, FromB2(point), FromB2(normal), 0, fraction});
            // Returning 1 leaves the ray at full length, so farther colliders are still reported.
            // Box2D visits fixtures in no order of distance, hence the sort after the cast.
            return 1;
        }
    } cast;
    cast.s = s_.get();
    cast.mask = layerMask;
    cast.triggers = queriesIncludeTriggers;
    cast.hits = &out;
    s_->world->RayCast(&cast, ToB2(origin), ToB2(origin + dir * length));
    // The fraction is a share of the clamped length: 0.25 of a ray of length 20 is a distance of
    // 5.
    for (RayHit2D& h : out) h.distance = h.fraction * length;
    // Stable, so the colliders around the origin, all at distance 0, keep their z order at the
    // front.
    std::stable_sort(out.begin(), out.end(),
                     [](const RayHit2D& a, const RayHit2D& b) { return a.distance < b.distance; });
}

void PhysicsWorld2D::OverlapCollider(const Collider2D& c, std::vector<Collider2D*>& out, int layerMask,
                                     bool includeTriggers) {
    out.clear();
    Sync();
    // Ids are handed out per world, so an id from another world could match an unrelated collider
    // here.
    const ColliderEntry* self = c.world_ == this ? s_->Entry(c.physicsId_) : nullptr;
    if (!self || !self->carrier || !self->carrier->IsEnabled()) return;
    for (const b2Fixture* f : self->fixtures) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, self->carrier->GetTransform(), 0);
        Gather(box, layerMask, includeTriggers, out, [&](const b2Fixture& g) {
            // Leaves out the collider's own pieces. Other colliders on the same body are reported,
            // unlike in TouchesLayers.
            return State::IdOf(&g) != c.physicsId_ &&
                   b2TestOverlap(f->GetShape(), 0, g.GetShape(), 0, f->GetBody()->GetTransform(),
                                 g.GetBody()->GetTransform());
        });
    }
    SortForQueries(out);
}

void PhysicsWorld2D::OverlapColliderBounds(const Collider2D& c, std::vector<Collider2D*>& out, int layerMask,
                                           bool includeTriggers) {
    out.clear();
    Sync();
    const ColliderEntry* self = c.world_ == this ? s_->Entry(c.physicsId_) : nullptr;
    if (!self || !self->carrier || !self->carrier->IsEnabled()) return;
    const Bounds mine = c.bounds();
    const Vec3 lo = mine.min(), hi = mine.max();
    const b2AABB box{ToB2(lo.xy()), ToB2(hi.xy())};
    Gather(box, layerMask, includeTriggers, out, [&](const b2Fixture& g) {
        if (State::IdOf(&g) == c.physicsId_) return false;
        const ColliderEntry* e = s_->Entry(State::IdOf(&g));
        if (!e || !e->collider) return false;
        const Bounds theirs = e->collider->bounds();
        const Vec3 a = theirs.min(), b = theirs.max();
        // Compares whole axis-aligned bounds, not shapes, and bounds that just meet count: x
        // ranges 0..1 and 1..2 overlap at 1.
        return lo.x <= b.x && hi.x >= a.x && lo.y <= b.y && hi.y >= a.y;
    });
    SortForQueries(out);
}

bool PhysicsWorld2D::ColliderContains(const Collider2D& c, Vec2 point) {
    Sync();
    const ColliderEntry* e = c.world_ == this ? s_->Entry(c.physicsId_) : nullptr;
    if (!e || !e->carrier || !e->carrier->IsEnabled()) return false;
    // One piece holding the point is enough. No layer or trigger filter applies here.
    return std::any_of(e->fixtures.begin(), e->fixtures.end(),
                       [&](const b2Fixture* f) { return f->TestPoint(ToB2(point)); });
}

bool PhysicsWorld2D::AreTouching(const Collider2D& a, const Collider2D& b) {
    Sync();
    const ColliderEntry* ea = a.world_ == this ? s_->Entry(a.physicsId_) : nullptr;
    const ColliderEntry* eb = b.world_ == this ? s_->Entry(b.physicsId_) : nullptr;
    // A collider does not touch itself, and one without an enabled body has nothing in the world
    // to touch.
    if (!ea || !eb || ea == eb || !ea->carrier || !eb->carrier) return false;
    if (!ea->carrier->IsEnabled() || !eb->carrier->IsEnabled()) return false;
    for (const b2Fixture* fa : ea->fixtures)
        for (const b2Fixture* fb : eb->fixtures)
            if (DistanceBetween(*fa, *fb) < kTouchTolerance) return true;
    return false;
}

bool PhysicsWorld2D::TouchesLayers(const Collider2D& c, int layerMask) {
    Sync();
    const ColliderEntry* self = c.world_ == this ? s_->Entry(c.physicsId_) : nullptr;
    if (!self || !self->carrier || !self->carrier->IsEnabled()) return false;
    std::vector<b2Fixture*> found;
    for (const b2Fixture* f : self->fixtures) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, self->carrier->GetTransform(), 0);
        // The box grows by the tolerance so that a neighbour with a small gap is still found and
        // measured.
        box.lowerBound -= b2Vec2(kTouchTolerance, kTouchTolerance);
        box.upperBound += b2Vec2(kTouchTolerance, kTouchTolerance);
        s_->Query(box, found);
        for (const b2Fixture* g : found) {
            const ColliderEntry* e = s_->Entry(State::IdOf(g));
            // Skips every collider on the same body, since parts of one body would always seem to
            // touch. Triggers are not left out.
            if (!e || e == self || g->GetBody() == self->carrier || !MaskHasLayer(layerMask, e->layer)) continue;
            if (DistanceBetween(*f, *g) < kTouchTolerance) return true;
        }
    }
    return false;
}

}  // namespace engine
