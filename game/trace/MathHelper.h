#pragma once
// The small vector geometry of tracing: placing authored points in the world, cubic curves, the
// nearest point of a line, and the half-plane test that lets the brush move only forward.
#include <array>

#include "engine/core/Math.h"

class Curve;

namespace MathHelper {

// Two points are the same when closer than 1e-5 (squared distance below 1e-10).
constexpr float kSameSqr = 9.9999994e-11f;
inline bool Same(engine::Vec3 a, engine::Vec3 b) { return (a - b).SqrLength() < kSameSqr; }
inline bool Same(engine::Vec2 a, engine::Vec2 b) { return (a - b).SqrLength() < kSameSqr; }
inline engine::Vec2 Xy(engine::Vec3 v) { return {v.x, v.y}; }
inline float Distance2D(engine::Vec3 a, engine::Vec3 b) { return engine::Vec2::Distance(Xy(a), Xy(b)); }

// position + (point scaled per axis, turned by `rotationZ` degrees).
engine::Vec3 TransformPoint(engine::Vec3 point, float rotationZ, engine::Vec3 scale, engine::Vec3 position);
// Values within 1e-6 of zero become ±1e-6, so that a flattened picture keeps distinct points.
float GetNonZeroValue(float value);
engine::Vec3 GetNonZeroVector(engine::Vec3 point);
// 16 to 64 intervals, from the spread of the curve's local control points.
int GetCurveSegmentsCount(const Curve& curve);
engine::Vec3 CalculateCubicBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3);
// Signed distance along `lineDir` from `linePoint` to the foot of `point`; 0 for a zero direction.
float NearestPointOnLine(engine::Vec3 linePoint, engine::Vec3 lineDir, engine::Vec3 point);
// The point of segment start-end nearest to `point` (start when the segment has no length).
engine::Vec3 NearestPointOnFiniteLine(engine::Vec3 start, engine::Vec3 end, engine::Vec3 point);
// Two points on the perpendicular to a-b through a, at distance |a-b|² on either side.
std::array<engine::Vec2, 2> GetPerpendiculars(engine::Vec2 a, engine::Vec2 b);
// Whether p lies strictly on one side of the directed line from b to a.
bool HalfSpace(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p);

}  // namespace MathHelper
