/*
 * Stateless vector arithmetic on the values passed in; the two nearest-point functions share a
 * projection onto a unit direction, which becomes zero when the vector is too short to normalise.
 */
#include "trace/MathHelper.h"

#include <algorithm>
#include <cmath>

#include "trace/Geometry.h"

namespace MathHelper {

using engine::Vec2;
using engine::Vec3;

Vec3 TransformPoint(Vec3 point, float rotationZ, Vec3 scale, Vec3 position) {
    const Vec3 s{point.x * scale.x, point.y * scale.y, point.z * scale.z};
    // Scale comes before the turn: point (1, 0) with scale 2 and 90 degrees lands at (0, 2) from
    // the position.
    const float r = rotationZ * engine::kDeg2Rad, c = std::cos(r), n = std::sin(r);
    return position + Vec3{s.x * c - s.y * n, s.x * n + s.y * c, s.z};
}

float GetNonZeroValue(float value) {
    if (std::fabs(value) > 1e-6f) return value;
    return value >= 0 ? 1e-6f : -1e-6f;
}

Vec3 GetNonZeroVector(Vec3 p) { return {GetNonZeroValue(p.x), GetNonZeroValue(p.y), GetNonZeroValue(p.z)}; }

int GetCurveSegmentsCount(const Curve& curve) {
    const Vec3 s = curve.Start, e = curve.End, a = curve.StartTangent, b = curve.EndTangent;
    const float v = 0.5f * ((a - s).SqrLength() + (s - e).SqrLength() + (a - e).SqrLength() + (b - a).SqrLength());
    // Points (-1, 0), (0, -1), (0, 1), (1, 0) give v = 6, raised to 16. A non-finite v is replaced
    // first, because casting NaN to int is undefined.
    return static_cast<int>(std::clamp(std::isfinite(v) ? v : 64.0f, 16.0f, 64.0f));
}

Vec3 CalculateCubicBezierPoint(float t, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

namespace {
Vec3 UnitOrZero(Vec3 v) {
    const float l = v.Length();
    return l > 1e-5f ? v / l : Vec3{};
}
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

float NearestPointOnLine(Vec3 linePoint, Vec3 lineDir, Vec3 point) { return Dot(point - linePoint, UnitOrZero(lineDir)); }

Vec3 NearestPointOnFiniteLine(Vec3 start, Vec3 end, Vec3 point) {
    const float length = (end - start).Length();
    const Vec3 u = UnitOrZero(end - start);
    return start + u * std::clamp(Dot(point - start, u), 0.0f, length > 1e-5f ? length : 0.0f);
}

std::array<Vec2, 2> GetPerpendiculars(Vec2 a, Vec2 b) {
    const Vec2 d = a - b;
    const float l = d.Length();
    // The offset is not normalised: a = (3, 0) and b = (1, 0) give q = (0, -4), length 2 squared.
    const Vec2 q{d.y * l, -d.x * l};
    return {a + q, a - q};
}

// With b at the origin and a at (1, 0), points below the line pass.
bool HalfSpace(Vec2 a, Vec2 b, Vec2 p) { return (a.y - b.y) * (p.x - b.x) - (a.x - b.x) * (p.y - b.y) > 0; }

}  // namespace MathHelper
