#include "engine/render/DrawList.h"

#include <algorithm>
#include <climits>
#include <numeric>

#include "engine/core/Log.h"

namespace engine {
namespace {

Vec2 Perpendicular(Vec2 d) { return {-d.y, d.x}; }

// The most a mitre may stretch a join, in half widths; sharper corners are cut short instead of
// growing long spikes.
constexpr float kMitreLimit = 4.0f;

}  // namespace

Vec2 LineJoinOffset(std::span<const Vec2> points, std::size_t i, bool closed, float halfWidth) {
    const std::size_t n = points.size();
    const Vec2 p = points[i];
    if (!closed && i == 0) return Perpendicular((points[1] - p).Normalized()) * halfWidth;
    if (!closed && i + 1 == n) return Perpendicular((p - points[i - 1]).Normalized()) * halfWidth;
    const Vec2 in = Perpendicular((p - points[(i + n - 1) % n]).Normalized());
    const Vec2 out = Perpendicular((points[(i + 1) % n] - p).Normalized());
    const Vec2 mitre = in + out;
    if (mitre.SqrLength() < 1e-6f) return in * halfWidth;  // the line turns straight back
    const Vec2 normal = mitre.Normalized();
    return normal * (halfWidth / std::max(Vec2::Dot(normal, in), 1.0f / kMitreLimit));
}

void DrawList::Clear() {
    items_.clear();
    vertices_.clear();
    indices_.clear();
    clips_.clear();
}

DrawItem& DrawList::BeginItem(const Texture* texture, SortKey key, BlendMode blend) {
    const std::optional<PixelRect> clip = clips_.empty() ? std::nullopt : std::optional<PixelRect>(clips_.back());
    // Runs of alike meshes (glyphs of one text, tiles of one atlas) become one item: fewer items
    // to sort, and the draw order is the same.
    if (!items_.empty()) {
        DrawItem& last = items_.back();
        if (last.texture == texture && last.blend == blend && last.key == key && last.clip == clip) return last;
    }
    items_.push_back({texture, blend, key, clip, static_cast<uint32_t>(indices_.size()), 0});
    return items_.back();
}

void DrawList::AddTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                            SortKey key, BlendMode blend) {
    if (indices.size() % 3 != 0) {
        log::Error("DrawList: " + std::to_string(indices.size()) + " indices do not make whole triangles; mesh dropped");
        return;
    }
    for (const int index : indices) {
        if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
            log::Error("DrawList: index " + std::to_string(index) + " is outside the mesh's " +
                       std::to_string(vertices.size()) + " vertices; mesh dropped");
            return;
        }
    }
    if (vertices_.size() + vertices.size() > static_cast<std::size_t>(INT_MAX)) {
        log::Error("DrawList: too many vertices this frame; mesh dropped");
        return;
    }
    if (indices.empty()) return;
    DrawItem& item = BeginItem(texture, key, blend);
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (const int index : indices) indices_.push_back(base + index);
    item.indexCount += static_cast<uint32_t>(indices.size());
}

void DrawList::AddQuad(const Texture* texture, Rect uv, const std::array<Vec2, 4>& corners, Color color, SortKey key,
                       BlendMode blend) {
    const Rgba8 c = ToRgba8(color);
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
    const Vertex quad[4] = {
        {corners[0], c, {u0, v0}}, {corners[1], c, {u1, v0}}, {corners[2], c, {u1, v1}}, {corners[3], c, {u0, v1}}};
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(texture, quad, kQuadIndices, key, blend);
}

void DrawList::AddRect(Rect screen, Color color, SortKey key, const Texture* texture, Rect uv, BlendMode blend) {
    const float x1 = screen.x + screen.w, y1 = screen.y + screen.h;
    AddQuad(texture, uv, {Vec2{screen.x, screen.y}, Vec2{x1, screen.y}, Vec2{x1, y1}, Vec2{screen.x, y1}}, color, key,
            blend);
}

void DrawList::AddSprite(const Sprite& sprite, const Mat4& toScreen, Color color, SortKey key, BlendMode blend) {
    if (!sprite.texture || sprite.rect.Empty()) return;
    const Rect b = sprite.LocalBounds();
    const auto place = [&](float x, float y) { return toScreen.MultiplyPoint(Vec3{x, y, 0}).xy(); };
    // The sprite's space is y up, so the top of the picture is the top edge of its bounds.
    AddQuad(sprite.texture.get(), sprite.UvRect(),
            {place(b.x, b.y + b.h), place(b.x + b.w, b.y + b.h), place(b.x + b.w, b.y), place(b.x, b.y)}, color, key,
            blend);
}

void DrawList::AddLine(std::span<const Vec2> points, float width, Color color, SortKey key, bool closed,
                       BlendMode blend) {
    if (!(width > 0)) return;
    linePoints_.clear();
    for (const Vec2 p : points)
        if (linePoints_.empty() || (p - linePoints_.back()).SqrLength() > 1e-8f) linePoints_.push_back(p);
    if (closed && linePoints_.size() > 1 && (linePoints_.front() - linePoints_.back()).SqrLength() <= 1e-8f)
        linePoints_.pop_back();
    const std::size_t n = linePoints_.size();
    if (n < 2) return;
    closed = closed && n >= 3;
    if (vertices_.size() + 2 * n > static_cast<std::size_t>(INT_MAX)) {
        log::Error("DrawList: too many vertices this frame; line dropped");
        return;
    }

    const Rgba8 c = ToRgba8(color);
    const float half = width * 0.5f;
    DrawItem& item = BeginItem(nullptr, key, blend);
    const int base = static_cast<int>(vertices_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 p = linePoints_[i];
        const Vec2 offset = LineJoinOffset(std::span<const Vec2>(linePoints_.data(), n), i, closed, half);
        vertices_.push_back({p + offset, c, {0, 0}});
        vertices_.push_back({p - offset, c, {0, 0}});
    }
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const int a = base + static_cast<int>(2 * s), b = a + 1;
        const int d = base + static_cast<int>(2 * ((s + 1) % n)), e = d + 1;
        indices_.insert(indices_.end(), {a, b, d, b, e, d});
    }
    item.indexCount += static_cast<uint32_t>(segments * 6);
}

Vec2 DrawList::AddText(Font& font, std::string_view text, Rect box, const TextStyle& style, SortKey key) {
    glyphs_.clear();
    const Vec2 extent = font.Layout(text, box, style, glyphs_);
    for (const GlyphQuad& g : glyphs_) AddRect(g.screen, style.color, key, g.page, g.uv);
    return extent;
}

void DrawList::PushClip(PixelRect rect) {
    clips_.push_back(clips_.empty() ? rect : PixelRect::Intersect(clips_.back(), rect));
}

void DrawList::PopClip() {
    if (clips_.empty()) {
        log::Error("DrawList: PopClip without a PushClip");
        return;
    }
    clips_.pop_back();
}

void DrawList::SortedOrder(std::vector<uint32_t>& out) const {
    out.resize(items_.size());
    std::iota(out.begin(), out.end(), 0u);
    // Most frames are submitted nearly in order already; skip the sort when they are.
    const bool sorted = std::is_sorted(items_.begin(), items_.end(),
                                       [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
    if (sorted) return;
    // Ties broken by submission index: a total order, so the unstable sort is stable in effect
    // and, unlike std::stable_sort, needs no buffer of its own.
    std::sort(out.begin(), out.end(), [this](uint32_t a, uint32_t b) {
        const SortKey& ka = items_[a].key;
        const SortKey& kb = items_[b].key;
        return ka != kb ? ka < kb : a < b;
    });
}

}  // namespace engine
