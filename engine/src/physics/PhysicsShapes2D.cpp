/*
 * Turns collider outlines into convex loops that Box2D can take, and holds the small transform and
 * outline helpers that go with that. ConvexPieces cleans the loop, then fans it out if convex,
 * clips ears if concave, and falls back to the hull if clipping fails. MakePolygon is the last
 * gate, taking the hull again and refusing what is too small or has too many points. The convexity
 * and ear tests depend on the counter-clockwise order that the cleaning step sets up.
 */
#include "PhysicsShapes2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- small value types of PhysicsTypes2D.h --------------------------------------------------------

Affine2 Affine2::Inverse() const {
    // A point maps to (a*x + c*y + tx, b*x + d*y + ty). Scale (2, 4) with offset (6, 8) inverts to
    // scale (0.5, 0.25) with offset (-3, -2). A matrix flattened to almost nothing gives a default
    // Affine2 and avoids the division.
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {};
    const float inv = 1.0f / det;
    const float ia = d * inv, ib = -b * inv, ic = -c * inv, id = a * inv;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// The longer of the two transformed unit axes: a scale of (3, 2) gives 3.
float Affine2::MaxScale() const { return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)); }

bool Affine2::NearlyEquals(const Affine2& o, float eps) const {
    return std::fabs(a - o.a) <= eps && std::fabs(b - o.b) <= eps && std::fabs(c - o.c) <= eps &&
           std::fabs(d - o.d) <= eps && std::fabs(tx - o.tx) <= eps && std::fabs(ty - o.ty) <= eps;
}

Affine2 Affine2::Pose(Vec2 position, float degrees) {
    const float r = degrees * kDeg2Rad;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, position.x, position.y};
}

bool ColliderOutline::NearlyEquals(const ColliderOutline& o, float eps) const {
    // Points are compared in order, so the same loop started at another corner counts as
    // different.
    if (circle != o.circle || points.size() != o.points.size()) return false;
    auto near = [eps](Vec2 p, Vec2 q) { return std::fabs(p.x - q.x) <= eps && std::fabs(p.y - q.y) <= eps; };
    if (!near(center, o.center) || std::fabs(radius - o.radius) > eps) return false;
    for (size_t i = 0; i < points.size(); ++i)
        if (!near(points[i], o.points[i])) return false;
    return true;
}

namespace physics2d {

namespace {

// Twice the signed area of the triangle, positive when o, a, b turn left: (0,0), (1,0), (1,1)
// gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool AllFinite(const std::vector<Vec2>& pts) {
    return std::all_of(pts.begin(), pts.end(), [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

// Drops repeated and collinear points and makes the loop counter-clockwise.
std::vector<Vec2> CleanLoop(const std::vector<Vec2>& loop) {
    std::vector<Vec2> out;
    for (Vec2 p : loop)
        if (out.empty() || Vec2::Distance(out.back(), p) > kWeldDistance) out.push_back(p);
    while (out.size() > 1 && Vec2::Distance(out.front(), out.back()) <= kWeldDistance) out.pop_back();
    bool changed = true;
    // Dropping one point can line up its neighbours, so passes repeat until nothing changes. Fewer
    // than three points may remain, and callers must check for that.
    while (changed && out.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
            const Vec2 prev = out[(i + out.size() - 1) % out.size()], next = out[(i + 1) % out.size()];
            const float len = Vec2::Distance(prev, next);
            // The cross product is the neighbours' distance times the point's height over their
            // line, so the limit grows with that distance. Neighbours 10 apart allow 1e-5, which
            // is a height of 1e-6.
            if (std::fabs(Cross(prev, out[i], next)) <= 1e-6f * std::max(len, 1.0f)) {
                // The next point slides into slot i and is passed over this time; setting
                // `changed` makes sure another pass sees it.
                out.erase(out.begin() + static_cast<long>(i));
                changed = true;
            }
        }
    }
    if (out.size() >= 3 && SignedArea(out) < 0) std::reverse(out.begin(), out.end());
    return out;
}

// Expects a counter-clockwise loop; a clockwise one would fail at its first real corner.
bool IsConvex(const std::vector<Vec2>& loop) {
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(loop[i], loop[(i + 1) % n], loop[(i + 2) % n]) < 0) return false;
    return true;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Points on an edge count as inside, so they block an ear too.
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple loop. False when no ear is found (the loop crosses itself).
bool Triangulate(const std::vector<Vec2>& loop, std::vector<std::vector<Vec2>>& out) {
    std::vector<size_t> idx(loop.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    // Each pass cuts off one corner, so n points give n - 2 triangles: a loop of five loses two
    // ears and leaves the last triangle.
    while (idx.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const size_t ip = idx[(i + idx.size() - 1) % idx.size()], ic = idx[i], in = idx[(i + 1) % idx.size()];
            const Vec2 a = loop[ip], b = loop[ic], c = loop[in];
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool blocked = false;
            for (size_t k : idx)
                if (k != ip && k != ic && k != in && InTriangle(loop[k], a, b, c)) {
                    blocked = true;
                    break;
                }
            if (blocked) continue;
            out.push_back({a, b, c});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        // Triangles found so far stay in `out`; ConvexPieces collects into a separate list and
        // drops them when this fails.
        if (!clipped) return false;
    }
    out.push_back({loop[idx[0]], loop[idx[1]], loop[idx[2]]});
    return true;
}

void SplitConvex(const std::vector<Vec2>& loop, std::vector<std::vector<Vec2>>& out) {
    const size_t n = loop.size();
    if (n <= b2_maxPolygonVertices) {
        out.push_back(loop);
        return;
    }
    // A fan of pieces around the first point, each as large as Box2D allows.
    for (size_t start = 1; start + 1 < n;) {
        // With a limit of 8, a loop of 10 gives the points 0 to 7 and then 0, 7, 8, 9. Starting
        // again at `end` makes neighbouring pieces share an edge and leaves no gap.
        const size_t end = std::min(start + b2_maxPolygonVertices - 2, n - 1);
        std::vector<Vec2> piece{loop[0]};
        for (size_t i = start; i <= end; ++i) piece.push_back(loop[i]);
        out.push_back(std::move(piece));
        start = end;
    }
}

}  // namespace

float SignedArea(const std::vector<Vec2>& loop) {
    float twice = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Vec2 p = loop[i], q = loop[(i + 1) % loop.size()];
        // Shoelace sum, positive for counter-clockwise loops, which is what CleanLoop's reversal
        // relies on.
        twice += p.x * q.y - q.x * p.y;
    }
    return twice * 0.5f;
}

std::vector<Vec2> ConvexHull(std::vector<Vec2> pts) {
    if (!AllFinite(pts)) return {};
    // The hull is built by sweeping from left to right and back, which needs points ordered by x
    // and then y.
    std::sort(pts.begin(), pts.end(), [](Vec2 p, Vec2 q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    if (pts.size() < 3) return {};
    std::vector<Vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The way back builds the upper side; `t` stops it from removing points of the finished lower
    // side.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The sweep ends on the point it began with, so a square fills five slots and keeps four.
    hull.resize(k > 0 ? k - 1 : 0);
    return CleanLoop(hull);
}

void ConvexPieces(const std::vector<Vec2>& loop, std::vector<std::vector<Vec2>>& pieces) {
    pieces.clear();
    if (!AllFinite(loop)) return;
    std::vector<Vec2> clean = CleanLoop(loop);
    if (clean.size() < 3) return;
    if (IsConvex(clean)) {
        SplitConvex(clean, pieces);
        return;
    }
    std::vector<std::vector<Vec2>> triangles;
    if (Triangulate(clean, triangles)) {
        pieces = std::move(triangles);
        return;
    }
    const std::vector<Vec2> hull = ConvexHull(clean);
    if (hull.size() >= 3) SplitConvex(hull, pieces);
}

bool MakePolygon(const std::vector<Vec2>& points, b2PolygonShape& shape) {
    const std::vector<Vec2> hull = ConvexHull(points);
    // A hull never has more points than its input, so pieces from ConvexPieces stay within the
    // upper limit.
    if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices || SignedArea(hull) < kMinArea) return false;
    b2Vec2 v[b2_maxPolygonVertices];
    for (size_t i = 0; i < hull.size(); ++i) v[i] = ToB2(hull[i]);
    shape.Set(v, static_cast<int32>(hull.size()));
    return true;
}

}  // namespace physics2d
}  // namespace engine
