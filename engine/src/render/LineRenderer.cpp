/*
 * Turns a list of points into a ribbon of triangles whose width and colour run from the start
 * values to the end values along its length on screen. Draw projects the points, drops repeats,
 * measures the length, then sets two vertices at each point and joins neighbouring pairs with
 * quads. WorldExtent works on the same points in world space, and neither yields anything for
 * fewer than two.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(LineRenderer);

namespace {
// The most a mitre may stretch a join, in half widths, as in DrawList::AddLine.
}  // namespace

void LineRenderer::Fields(FieldVisitor& v) {
    v("points", points);
    v("useWorldSpace", useWorldSpace);
    v("loop", loop);
    v("startWidth", startWidth);
    v("endWidth", endWidth);
    v("widthMultiplier", widthMultiplier);
    v("startColor", startColor);
    v("endColor", endColor);
    RendererFields(v);
}

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        log::Error("LineRenderer on " + gameObject().Path() + ": point count " + std::to_string(count) + " is negative; using 0");
        count = 0;
    }
    // Points below the new count keep their values; a smaller count drops points from the end.
    points.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    // A bad index is logged and ignored. The list does not grow here, so SetPositionCount has to
    // make room first.
    if (index < 0 || index >= positionCount()) {
        log::Error("LineRenderer on " + gameObject().Path() + ": no point " + std::to_string(index) + " among " +
                   std::to_string(positionCount()));
        return;
    }
    points[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        log::Error("LineRenderer on " + gameObject().Path() + ": no point " + std::to_string(index) + " among " +
                   std::to_string(positionCount()));
        return {};
    }
    return points[static_cast<size_t>(index)];
}

// The index is not checked here; callers keep it below points.size().
Vec3 LineRenderer::WorldPoint(size_t i) const {
    return useWorldSpace ? points[i] : transform().localToWorld().MultiplyPoint(points[i]);
}

DrawExtent LineRenderer::WorldExtent(Bounds& out) const {
    if (points.size() < 2) return DrawExtent::None;
    Vec3 lo = WorldPoint(0), hi = lo;
    for (size_t i = 1; i < points.size(); ++i) {
        const Vec3 p = WorldPoint(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Half of the wider end, with signs ignored as in Draw: widths 0.2 and 0.6 with multiplier 2
    // give 0.6.
    const float half = std::max(std::fabs(startWidth), std::fabs(endWidth)) * std::fabs(widthMultiplier) * 0.5f;
    out = Bounds::FromMinMax(lo - Vec3{half, half, 0}, hi + Vec3{half, half, 0});
    return DrawExtent::Bounded;
}

void LineRenderer::Draw(const DrawContext& context) {
    auto& pts = context.points;
    pts.clear();
    const Mat4 toScreen = useWorldSpace ? context.worldToScreen : context.worldToScreen * transform().localToWorld();
    for (const Vec3& p : points) {
        const Vec2 s = toScreen.MultiplyPoint(p).xy();
        // A point within 0.0001 of the last one kept is dropped, since a segment without length
        // has no direction to build a join from.
        if (pts.empty() || (s - pts.back()).SqrLength() > 1e-8f) pts.push_back(s);
    }
    // The closing segment is added further down, so a last point that repeats the first would give
    // it no length.
    if (loop && pts.size() > 1 && (pts.front() - pts.back()).SqrLength() <= 1e-8f) pts.pop_back();
    const size_t n = pts.size();
    if (n < 2) return;
    // Two points cannot enclose anything, so a loop of two is drawn as an open line.
    const bool closed = loop && n >= 3;

    float total = 0;
    for (size_t i = 1; i < n; ++i) total += (pts[i] - pts[i - 1]).Length();
    // The closing segment counts too, so the last point stays short of t = 1. On a square of side
    // 10 it gets 30 / 40 = 0.75, and the closing quad blends from there back to the start values.
    if (closed) total += (pts.front() - pts.back()).Length();
    const float scale = widthMultiplier * context.pixelsPerUnit * 0.5f;

    auto& vertices = context.vertices;
    auto& indices = context.indices;
    vertices.clear();
    indices.clear();
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) along += (pts[i] - pts[i - 1]).Length();
        const float t = total > 0 ? along / total : 0;
        const float half = std::fabs(Lerp(startWidth, endWidth, t) * scale);
        const Rgba8 c = ToRgba8(Color::Lerp(startColor, endColor, t));
        const Vec2 p = pts[i];
        const Vec2 offset = LineJoinOffset(std::span<const Vec2>(pts.data(), n), i, closed, half);
        // Point i owns vertices 2i and 2i + 1, one on each side of the line; the indices below
        // rely on this order.
        vertices.push_back({p + offset, c, {0, 0}});
        vertices.push_back({p - offset, c, {0, 0}});
    }
    const size_t segments = closed ? n : n - 1;
    for (size_t s = 0; s < segments; ++s) {
        const int a = static_cast<int>(2 * s), b = a + 1;
        // The modulo matters only for a closed line: with n = 4, the last segment joins vertices 6
        // and 7 to 0 and 1.
        const int d = static_cast<int>(2 * ((s + 1) % n)), e = d + 1;
        indices.insert(indices.end(), {a, b, d, b, e, d});
    }
    context.list.AddTriangles(nullptr, vertices, indices, context.key);
}

}  // namespace engine
