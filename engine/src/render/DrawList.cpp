/*
 * Collects a frame's triangles into items that share texture, blend, sort key and clip, then works
 * out how little of the next frame must be redrawn. Shapes append to common vertex and index
 * arrays, and items refer to ranges of the indices. PartialFrames::Draw sorts the items, reduces
 * them to prints (a content hash and bounds) and compares these with the last frame's. The outcome
 * is either a whole redraw or a few regions, with an unchanged run of leading items reused as a
 * backdrop.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/render/FrameOutput.h"

namespace engine {
namespace {

// A quarter turn that keeps the length: (1, 0) becomes (0, 1).
Vec2 Perpendicular(Vec2 d) { return {-d.y, d.x}; }

// The most a mitre may stretch a join, in half widths; sharper corners are cut short instead of
// growing long spikes.
constexpr float kMitreLimit = 4.0f;

}  // namespace

// Gives the offset from point i to one edge of the line; the other edge is its negative. Needs at
// least two points, with neighbours apart, which AddLine sees to before calling.
Vec2 LineJoinOffset(std::span<const Vec2> points, std::size_t i, bool closed, float halfWidth) {
    const std::size_t n = points.size();
    const Vec2 p = points[i];
    if (!closed && i == 0) return Perpendicular((points[1] - p).Normalized()) * halfWidth;
    if (!closed && i + 1 == n) return Perpendicular((p - points[i - 1]).Normalized()) * halfWidth;
    // Adding n before subtracting keeps the unsigned index from wrapping below zero at i = 0.
    const Vec2 in = Perpendicular((p - points[(i + n - 1) % n]).Normalized());
    const Vec2 out = Perpendicular((points[(i + 1) % n] - p).Normalized());
    const Vec2 mitre = in + out;
    if (mitre.SqrLength() < 1e-6f) return in * halfWidth;  // the line turns straight back
    const Vec2 normal = mitre.Normalized();
    // Dividing by the cosine keeps both segments at full width through the corner. For a right
    // angle and half width 2 the dot product is 0.707, so the offset is 2.83 long. Below 0.25 the
    // limit takes over and caps it at four half widths.
    return normal * (halfWidth / std::max(Vec2::Dot(normal, in), 1.0f / kMitreLimit));
}

// The vectors keep their capacity, so later frames can refill them without allocating. Clips go
// too, so a push left open does not reach the next frame.
void DrawList::Clear() {
    items_.clear();
    vertices_.clear();
    indices_.clear();
    clips_.clear();
}

// The caller must append its indices straight away and add their number to indexCount. Only the
// last item is ever extended, which keeps an item's indices in one unbroken range. The reference
// holds until the next item is pushed.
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
    // All checks come before the first change to the list, so a mesh goes in whole or not at all.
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
    // Indices are stored as int, so the vertex total must fit in one.
    if (vertices_.size() + vertices.size() > static_cast<std::size_t>(INT_MAX)) {
        log::Error("DrawList: too many vertices this frame; mesh dropped");
        return;
    }
    // Leaves before BeginItem, so no item without triangles is created.
    if (indices.empty()) return;
    DrawItem& item = BeginItem(texture, key, blend);
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    // Mesh indices start at 0 and are shifted to where the vertices landed: with 8 vertices
    // already stored, index 2 becomes 10.
    for (const int index : indices) indices_.push_back(base + index);
    item.indexCount += static_cast<uint32_t>(indices.size());
}

void DrawList::AddQuad(const Texture* texture, Rect uv, const std::array<Vec2, 4>& corners, Color color, SortKey key,
                       BlendMode blend) {
    const Rgba8 c = ToRgba8(color);
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
    // Corners run top left, top right, bottom right, bottom left in texture terms; callers must
    // keep that order or the picture comes out turned or mirrored. The two triangles share the
    // diagonal from corner 0 to corner 2.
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

// Builds a strip with two vertices per point, shared by the segments that meet there, so joins
// have no gaps and no overlap at the seam. A width of zero, below zero or NaN draws nothing.
void DrawList::AddLine(std::span<const Vec2> points, float width, Color color, SortKey key, bool closed,
                       BlendMode blend) {
    if (!(width > 0)) return;
    linePoints_.clear();
    // Drops points within 0.0001 of the last one kept, since a segment without length has no
    // direction to offset from.
    for (const Vec2 p : points)
        if (linePoints_.empty() || (p - linePoints_.back()).SqrLength() > 1e-8f) linePoints_.push_back(p);
    // A closed line may repeat its first point at the end; the wrap-around already joins them, so
    // the copy goes.
    if (closed && linePoints_.size() > 1 && (linePoints_.front() - linePoints_.back()).SqrLength() <= 1e-8f)
        linePoints_.pop_back();
    const std::size_t n = linePoints_.size();
    if (n < 2) return;
    // Two points cannot enclose anything, so they are drawn as a plain open segment.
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
    // Three points make 6 vertices; open they give 2 segments and 12 indices, closed 3 segments
    // and 18. The modulo below joins the last pair of vertices back to the first.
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
    // Glyphs in a row on the same page share texture, key and clip, so BeginItem folds them into
    // one item.
    for (const GlyphQuad& g : glyphs_) AddRect(g.screen, style.color, key, g.page, g.uv);
    return extent;
}

void DrawList::PushClip(PixelRect rect) {
    // An inner clip can only narrow the outer one: 0 to 100 followed by 50 to 150 leaves 50 to
    // 100. The stack stores the result, so BeginItem needs only its top.
    clips_.push_back(clips_.empty() ? rect : PixelRect::Intersect(clips_.back(), rect));
}

void DrawList::PopClip() {
    if (clips_.empty()) {
        log::Error("DrawList: PopClip without a PushClip");
        return;
    }
    clips_.pop_back();
}

// Writes item indices in draw order and leaves the items where they are. Keys 2, 1, 1 give the
// order 1, 2, 0.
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

// --- frame differences -------------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxRawDirtyRects = 128;

// Widened before multiplying, since a large width times height can exceed an int.
int64_t Area(PixelRect r) { return r.Empty() ? 0 : static_cast<int64_t>(r.w) * r.h; }

bool Overlap(PixelRect a, PixelRect b) { return !PixelRect::Intersect(a, b).Empty(); }

// Merges overlapping rectangles until none overlap, then the cheapest pairs (least area added)
// until at most `maxRects` remain.
void MergeRects(std::vector<PixelRect>& rects, std::size_t maxRects) {
    // With a limit of 0 the search for a pair would go on with a single rectangle left and index
    // past the end.
    maxRects = std::max<std::size_t>(maxRects, 1);
    // Each merge starts another round, because a grown rectangle may now touch ones it missed
    // before. Every merge removes one rectangle, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size();) {
                if (Overlap(rects[i], rects[j])) {
                    rects[i] = PixelRect::Union(rects[i], rects[j]);
                    // The last rectangle fills the gap, and j stays put so that it is tested as
                    // well.
                    rects[j] = rects.back();
                    rects.pop_back();
                    merged = true;
                } else {
                    ++j;
                }
            }
        if (merged || rects.size() <= maxRects) continue;
        std::size_t bestI = 0, bestJ = 1;
        int64_t bestCost = INT64_MAX;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                // Cost is the extra area to be redrawn: two 10 by 10 squares with a gap of 10
                // between them have a union of 300, so joining them costs 100.
                const int64_t cost = Area(PixelRect::Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
                if (cost < bestCost) {
                    bestCost = cost;
                    bestI = i;
                    bestJ = j;
                }
            }
        rects[bestI] = PixelRect::Union(rects[bestI], rects[bestJ]);
        rects[bestJ] = rects.back();
        rects.pop_back();
        merged = true;
    }
}

}  // namespace

// Returns the screen area an item can touch, cut to the screen and its clip. It may be too large
// but must not be too small, or changed pixels would be left stale.
PixelRect ItemBounds(const DrawList& list, const DrawItem& item, PixelRect screen) {
    if (item.indexCount == 0 || (item.clip && item.clip->Empty())) return {};
    const auto vertices = list.Vertices();
    const auto itemIndices = list.Indices().subspan(item.firstIndex, item.indexCount);
    const auto [lowest, highest] = std::minmax_element(itemIndices.begin(), itemIndices.end());
    // Takes every vertex between the lowest and highest index used, a single pass with no lookup
    // per index.
    const auto used = vertices.subspan(static_cast<std::size_t>(*lowest), static_cast<std::size_t>(*highest - *lowest) + 1);
    float x0 = used[0].position.x, y0 = used[0].position.y, x1 = x0, y1 = y0;
    for (const Vertex& v : used) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    // Far-off (or not finite) coordinates are clamped before they become ints.
    const auto px = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1e7f, 1e7f); };
    // One pixel of margin on every side: x from 10.2 to 20.5 gives 9 to 22.
    const int left = static_cast<int>(std::floor(px(x0))) - 1, top = static_cast<int>(std::floor(px(y0))) - 1;
    const int right = static_cast<int>(std::ceil(px(x1))) + 1, bottom = static_cast<int>(std::ceil(px(y1))) + 1;
    PixelRect bounds = PixelRect::Intersect({left, top, right - left, bottom - top}, screen);
    if (item.clip) bounds = PixelRect::Intersect(bounds, *item.clip);
    return bounds.Empty() ? PixelRect{} : bounds;
}

void PrintItems(const DrawList& list, std::span<const uint32_t> order, PixelRect screen, std::vector<ItemPrint>& out) {
    // Painted textures make prints that match nothing, this frame's or any other.
    static thread_local uint64_t paintedSalt = 0;
    const auto items = list.Items();
    const auto vertices = list.Vertices();
    const auto indices = list.Indices();
    out.clear();
    out.reserve(order.size());
    for (const uint32_t i : order) {
        const DrawItem& item = items[i];
        ItemPrint print;
        // An item that draws nothing still gets a print, so position k in the prints stays item k
        // in draw order; the backdrop count depends on that.
        if (item.indexCount == 0 || (item.clip && item.clip->Empty())) {
            out.push_back(print);
            continue;
        }
        const auto itemIndices = indices.subspan(item.firstIndex, item.indexCount);
        const auto [lowest, highest] = std::minmax_element(itemIndices.begin(), itemIndices.end());
        const auto first = static_cast<std::size_t>(*lowest);
        const auto used = vertices.subspan(first, static_cast<std::size_t>(*highest - *lowest) + 1);

        ContentHash h;
        // The texture goes in by address, not by its pixels, which is why one with a pending dirty
        // area needs the salt further down.
        h.Add(reinterpret_cast<uintptr_t>(item.texture));
        // Blend sits in the upper 32 bits. The filter is raised by one so that 0 is left to mean
        // no texture.
        h.Add(static_cast<uint64_t>(item.blend) << 32 |
              static_cast<uint64_t>(item.texture ? static_cast<int>(item.texture->Filter()) + 1 : 0));
        if (item.clip) h.AddBytes(&*item.clip, sizeof *item.clip);
        h.AddBytes(used.data(), used.size_bytes());
        // Relative to the lowest index, so a mesh hashes alike wherever it lands in the shared
        // array: 8, 9, 10 and 20, 21, 22 both count as 0, 1, 2. Without this, one added item would
        // make all later ones look changed.
        for (const int index : itemIndices) h.Add(static_cast<uint64_t>(index - *lowest));
        if (item.texture && !item.texture->DirtyRect().Empty()) h.Add(++paintedSalt);
        print.content = h.h;

        print.bounds = ItemBounds(list, item, screen);
        print.wholeOnly = item.texture != nullptr;
        out.push_back(print);
    }
}

// Counts the items at the front that match in both content and bounds, stopping at the first
// difference.
std::size_t UnchangedLead(std::span<const ItemPrint> before, std::span<const ItemPrint> after) {
    std::size_t n = 0;
    while (n < before.size() && n < after.size() && before[n].content == after[n].content &&
           before[n].bounds == after[n].bounds)
        ++n;
    return n;
}

uint64_t LeadKey(std::span<const ItemPrint> prints, std::size_t count) {
    ContentHash h;
    // The count is part of the key, so leads of different lengths are kept apart even before their
    // contents are compared.
    h.Add(count);
    for (std::size_t i = 0; i < count && i < prints.size(); ++i) h.Add(prints[i].content);
    return h.h;
}

// Pairs this frame's items with equal ones of the last frame. Whatever finds no partner is dirty:
// new items where they are now, vanished ones where they were. A moved item counts as both, so its
// old and new places are redrawn.
void DiffFrames(std::span<const ItemPrint> before, std::span<const ItemPrint> after, PixelRect screen,
                float maxShare, std::size_t maxRects, DirtyRegion& out, std::size_t backdrop) {
    out.whole = false;
    out.rects.clear();
    // Reused from call to call: a steady frame loop allocates nothing here.
    static thread_local std::vector<std::pair<uint64_t, uint32_t>> earlier;  // (content, index), sorted
    static thread_local std::vector<uint32_t> taken;                        // per group start: used so far
    static thread_local std::vector<uint8_t> kept;                          // per earlier item

    earlier.clear();
    for (uint32_t i = 0; i < before.size(); ++i)
        if (!before[i].bounds.Empty()) earlier.emplace_back(before[i].content, i);
    // Sorting by content, then index, puts equal items side by side in draw order, so duplicates
    // pair up first with first.
    std::sort(earlier.begin(), earlier.end());
    taken.assign(earlier.size(), 0);
    kept.assign(before.size(), 0);

    const auto dirty = [&](PixelRect r) {
        r = PixelRect::Intersect(r, screen);
        if (!r.Empty()) out.rects.push_back(r);
    };
    int64_t lastKept = -1;
    for (const ItemPrint& now : after) {
        if (now.bounds.Empty()) continue;
        const auto group = std::lower_bound(earlier.begin(), earlier.end(), std::make_pair(now.content, uint32_t{0}));
        const auto start = static_cast<std::size_t>(group - earlier.begin());
        // taken counts, at the group's first slot, how many of its members are used. If the same
        // content was at 0 and 3, the first match takes 0, the second 3, and a third finds none
        // and is dirty. The size test covers a search that ends past the last entry.
        const std::size_t at = start + (start < taken.size() ? taken[start] : 0);
        if (at < earlier.size() && earlier[at].first == now.content) {
            ++taken[start];
            const uint32_t was = earlier[at].second;
            // Partners must come in rising order. If A, B becomes B, A, B pairs with 1 and then A
            // with 0: neither changed, yet where they overlap the other one is now on top.
            if (static_cast<int64_t>(was) < lastKept) {
                out.whole = true;  // kept items changed places
                out.rects.clear();
                return;
            }
            lastKept = was;
            kept[was] = 1;
        } else {
            dirty(now.bounds);
        }
    }
    // Repaints what lay under items that are gone.
    for (uint32_t i = 0; i < before.size(); ++i)
        if (!kept[i]) dirty(before[i].bounds);

    // A frame busy all over (a burst of confetti) is drawn whole: merging that many costs more
    // than it saves.
    if (out.rects.size() > kMaxRawDirtyRects) {
        out.whole = true;
        out.rects.clear();
        return;
    }
    MergeRects(out.rects, maxRects);
    // Grown until no region cuts through a picture it must hold whole; each growth only adds
    // area, so this ends.
    for (bool grown = !out.rects.empty(); grown;) {
        grown = false;
        // Starts at backdrop, so the leading items the backdrop stands for do not make regions
        // grow.
        for (std::size_t j = backdrop; j < after.size(); ++j) {
            const ItemPrint& item = after[j];
            if (!item.wholeOnly || item.bounds.Empty()) continue;
            for (PixelRect& r : out.rects) {
                const PixelRect inside = PixelRect::Intersect(r, item.bounds);
                // Regions that miss the picture or hold all of its visible part need no growth.
                if (inside.Empty() || inside == item.bounds) continue;
                r = PixelRect::Union(r, item.bounds);
                grown = true;
            }
        }
        // Grown regions may overlap or join, and the result may cut another picture, hence one
        // more round.
        if (grown) MergeRects(out.rects, maxRects);
    }
    int64_t area = 0;
    // The rectangles no longer overlap after merging, so no pixel is counted twice. With maxShare
    // 0.5 on a 1000 by 1000 screen, more than 500000 dirty pixels mean a whole redraw.
    for (const PixelRect& r : out.rects) area += Area(r);
    if (static_cast<double>(area) > static_cast<double>(maxShare) * static_cast<double>(Area(screen))) {
        out.whole = true;
        out.rects.clear();
    }
}

// --- partial frames ----------------------------------------------------------------------------------

void PartialFrames::Draw(FrameOutput& out, const DrawList& list, Color background, PixelRect screen, bool allowPartial) {
    // An output that does not keep its last frame has nothing to patch. Forgetting the prints
    // makes the next frame that is kept start with a whole redraw.
    if (!out.KeepsFrame()) {
        havePrints_ = false;
        redraw_ = {true, {}};
        out.Render(list, background);
        return;
    }
    list.SortedOrder(order_);
    PrintItems(list, order_, screen, prints_);
    // Regions make sense only over a last frame with the same screen and background. Colours are
    // compared as 8-bit values, so a change too small to show forces no redraw.
    const bool comparable = havePrints_ && allowPartial && screen == printedScreen_ &&
                            ToRgba8(background) == ToRgba8(printedBackground_);
    // The kept backdrop serves while the items it shows lead this frame unchanged.
    std::size_t backdrop = 0;
    // The size is tested first because LeadKey stops at the end of a shorter list. If the key
    // differs, backdrop stays 0 and nothing is taken from the kept one.
    if (comparable && backdropItems_ > 0 && backdropItems_ <= prints_.size() &&
        LeadKey(prints_, backdropItems_) == backdropKey_)
        backdrop = backdropItems_;
    if (comparable) {
        DiffFrames(lastPrints_, prints_, screen, maxShare, kMaxRegions, redraw_, backdrop);
    } else {
        redraw_.whole = true;
        redraw_.rects.clear();
    }
    if (redraw_.whole) {
        // What led the last frame unchanged is likely to stay: the sky, the hills, the logo.
        backdropItems_ = comparable ? UnchangedLead(lastPrints_, prints_) : 0;
        // Stored for the following frames: if 12 items led unchanged, a partial frame passes 12 as
        // backdrop as long as its first 12 prints still give this key.
        backdropKey_ = LeadKey(prints_, backdropItems_);
        out.RenderKeeping(list, background, backdropItems_);
    } else {
        out.RenderRegions(list, background, redraw_.rects, backdrop);
    }
    // Done for partial frames too, since the next comparison must be with what is on screen now.
    // Swapping keeps both buffers for reuse.
    std::swap(prints_, lastPrints_);
    havePrints_ = true;
    printedScreen_ = screen;
    printedBackground_ = background;
}

}  // namespace engine
