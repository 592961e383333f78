#pragma once
// Turning collider outlines into convex pieces Box2D accepts. Box2D asserts on degenerate polygons,
// so everything it is given passes through here first.
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "engine/physics/PhysicsTypes2D.h"

namespace engine::physics2d {

// Points closer than this are merged (twice Box2D's own welding distance, so it never welds).
constexpr float kWeldDistance = 0.005f;
// Pieces smaller than this are dropped: an object scaled to nothing simply has no shape.
constexpr float kMinArea = 1e-5f;
constexpr float kMinRadius = 1e-4f;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
inline b2BodyType ToB2(BodyType2D t) {
    switch (t) {
        case BodyType2D::Kinematic:
            return b2_kinematicBody;
        case BodyType2D::Static:
            return b2_staticBody;
        case BodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

float SignedArea(const std::vector<Vec2>& loop);
// Counter-clockwise hull without merged or collinear points.
std::vector<Vec2> ConvexHull(std::vector<Vec2> points);
// Counter-clockwise convex pieces of a closed outline, each of 3 to 8 points. A concave outline is
// cut into triangles; one that crosses itself falls back to its hull.
void ConvexPieces(const std::vector<Vec2>& loop, std::vector<std::vector<Vec2>>& pieces);
// False (shape untouched) when the points do not make a polygon of usable size.
bool MakePolygon(const std::vector<Vec2>& points, b2PolygonShape& shape);

// Calls `fn(const b2Shape&)` for each usable piece of the outline.
template <class F>
void ForEachShape(const ColliderOutline& outline, F&& fn) {
    if (outline.circle) {
        if (!std::isfinite(outline.radius) || !std::isfinite(outline.center.x) || !std::isfinite(outline.center.y) ||
            outline.radius < kMinRadius)
            return;
        b2CircleShape circle;
        circle.m_p = ToB2(outline.center);
        circle.m_radius = outline.radius;
        fn(static_cast<const b2Shape&>(circle));
        return;
    }
    std::vector<std::vector<Vec2>> pieces;
    ConvexPieces(outline.points, pieces);
    for (const auto& piece : pieces) {
        b2PolygonShape polygon;
        if (MakePolygon(piece, polygon)) fn(static_cast<const b2Shape&>(polygon));
    }
}

}  // namespace engine::physics2d
