/*
 * Turns the authored strokes into world polylines and answers questions about places on them.
 * OnUpdate resamples when UpdateSegmentsData is set, and UpdateSegments builds a new list and
 * swaps it into SegmentsData whole. The TracePath functions read such a list without changing it:
 * BuildRanges lays the strokes end to end by length, the others look up points around a cursor. A
 * range table is a snapshot, so it matches only the sampling it was built from.
 */
#include "trace/GeometryContainer.h"

#include <algorithm>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "trace/MathHelper.h"

namespace TracePath {

using engine::Vec3;

float Length(const std::vector<Vec3>& points) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += MathHelper::Distance2D(points[i - 1], points[i]);
    return length;
}

std::vector<GeometryRange> BuildRanges(const Segments& segments) {
    std::vector<GeometryRange> ranges;
    float at = 0;
    for (const GeometryData& d : segments) {
        // Each row starts at the very float where the one before ended, so lengths 3 and 2 give 0
        // to 3 and 3 to 5 with no gap between.
        const float end = at + Length(d.Points);
        ranges.push_back({at, end, d.Object});
        at = end;
    }
    return ranges;
}

namespace {
// Null stands both for an index outside the list and for a stroke without points, so callers can
// try one stroke past either end and test the result.
const std::vector<Vec3>* PointsOf(const Segments& s, int g) {
    if (g < 0 || g >= static_cast<int>(s.size()) || s[static_cast<size_t>(g)].Points.empty()) return nullptr;
    return &s[static_cast<size_t>(g)].Points;
}
Vec3 At(const std::vector<Vec3>& p, int i) { return p[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(p.size()) - 1))]; }
}  // namespace

Vec3 CurrentPoint(const Segments& s, PathCursor c) {
    const auto* p = PointsOf(s, c.geometryIndex);
    return p ? At(*p, c.pointIndex) : Vec3{};
}

Vec3 NextPoint(const Segments& s, PathCursor c) {
    const auto* p = PointsOf(s, c.geometryIndex);
    if (!p) return {};
    if (c.pointIndex < static_cast<int>(p->size()) - 1) return At(*p, c.pointIndex + 1);
    // From the last point of stroke 0 this goes to point 1 of stroke 1; At clamps the index, so a
    // single-point stroke yields that point.
    if (const auto* following = PointsOf(s, c.geometryIndex + 1)) return At(*following, 1);
    return At(*PointsOf(s, static_cast<int>(s.size()) - 1), static_cast<int>(s.back().Points.size()) - 1);
}

Vec3 PreviousPoint(const Segments& s, PathCursor c) {
    const auto* p = PointsOf(s, c.geometryIndex);
    if (!p) return {};
    if (c.pointIndex >= 1) return At(*p, c.pointIndex - 1);
    if (const auto* before = PointsOf(s, c.geometryIndex - 1)) return At(*before, static_cast<int>(before->size()) - 2);
    return At(*PointsOf(s, 0), 0);
}

int LastPointIndex(const Segments& s, PathCursor c) {
    const auto* p = PointsOf(s, c.geometryIndex);
    return p ? static_cast<int>(p->size()) - 1 : 0;
}

}  // namespace TracePath

void GeometryContainer::Fields(engine::FieldVisitor& v) {
    v("Objects", Objects);
    v("UpdateSegmentsData", UpdateSegmentsData);
}

void GeometryContainer::RuntimeState(engine::StateWriter& w) const {
    w.Count("strokes", static_cast<long long>(SegmentsData.size()));
    // Every sampled point, so that a test can drag along the strokes as a child would.
    for (size_t g = 0; g < SegmentsData.size(); ++g) {
        const auto& points = SegmentsData[g].Points;
        w.Count("stroke" + std::to_string(g) + ".count", static_cast<long long>(points.size()));
        for (size_t i = 0; i < points.size(); ++i) w.Point("stroke" + std::to_string(g) + "." + std::to_string(i), points[i]);
    }
}

void GeometryContainer::OnUpdate() {
    if (!UpdateSegmentsData) return;
    // Cleared before sampling, so the work is done once per request and not in every update.
    UpdateSegmentsData = false;
    UpdateSegments();
}

void GeometryContainer::UpdateSegments() {
    const float r = transform().eulerAngles().z;
    const engine::Vec3 s = MathHelper::GetNonZeroVector(transform().localScale());
    const engine::Vec3 p = transform().position();
    auto T = [&](engine::Vec3 q) { return MathHelper::TransformPoint(q, r, s, p); };
    std::vector<GeometryData> data;
    for (const engine::Ref<Geometry>& ref : Objects) {
        const Geometry* g = ref.get();
        if (!g) continue;
        switch (g->CurveType()) {
            case Geometry::Type::Curve: {
                const auto& c = static_cast<const Curve&>(*g);
                // Scaling, turning and shifting are affine, so moving the four control points once
                // gives the same curve as moving every sample.
                const engine::Vec3 S = T(c.Start), E = T(c.End), A = T(c.StartTangent), B = T(c.EndTangent);
                // The count is at least 16, so the division below is never by zero; n intervals
                // make n + 1 points, 16 giving 17 with both ends included.
                const int n = MathHelper::GetCurveSegmentsCount(c);
                GeometryData d{ref, {}};
                for (int i = 0; i <= n; ++i)
                    d.Points.push_back(MathHelper::CalculateCubicBezierPoint(static_cast<float>(i) / static_cast<float>(n), S, A, B, E));
                data.push_back(std::move(d));
                break;
            }
            case Geometry::Type::Line:
            case Geometry::Type::Dot: data.push_back({ref, {T(g->Start), T(g->End)}}); break;
            case Geometry::Type::None: break;
        }
    }
    SegmentsData = std::move(data);
}

TOBBI_REGISTER_COMPONENT(GeometryContainer);
