#pragma once
// What to draw this frame, in screen pixels (y down), as triangle meshes. Building it is plain
// CPU work with no SDL in sight, so the scene code can fill it and tests can read it back. It is
// meant to live across frames: Clear() keeps every buffer, so a steady scene allocates nothing.
// Items point at their textures without owning them: keep textures (and fonts, whose glyph pages
// are textures) alive until the list has been rendered.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/Font.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

enum class BlendMode : uint8_t {
    Alpha,     // the usual: source over destination by source alpha
    Additive,  // glows and sparkles: destination + source * alpha
    Multiply,  // darkening overlays: destination * source, faded by source alpha
};

// Draw order: sorting layer first, then order in the layer; equal keys draw in submission order.
struct SortKey {
    int layer = 0;
    int order = 0;
    constexpr auto operator<=>(const SortKey&) const = default;
};

// Laid out like the backend's vertex so the renderer hands the buffer over without copying.
struct Vertex {
    Vec2 position;  // screen pixels
    Rgba8 color;    // multiplies the texture
    Vec2 uv;        // normalised texture coordinates
};

struct DrawItem {
    const Texture* texture = nullptr;  // nullptr: vertex colours only
    BlendMode blend = BlendMode::Alpha;
    SortKey key;
    // Pixels outside are left alone. Serves scroll views and sprite masks alike: a mask is the
    // screen rectangle of the mask sprite (see PushClip).
    std::optional<PixelRect> clip;
    uint32_t firstIndex = 0;  // into Indices()
    uint32_t indexCount = 0;
};

// Where the two edges of a thick polyline pass point `i`: the offset from the point to one edge
// (the other is its negative), `halfWidth` out, with mitred joins cut short at sharp corners.
Vec2 LineJoinOffset(std::span<const Vec2> points, std::size_t i, bool closed, float halfWidth);

class DrawList {
public:
    // Forgets the items but keeps the memory for the next frame.
    void Clear();

    // A mesh: `indices` name three vertices per triangle, counting from the first of `vertices`.
    // An index past the end drops the whole mesh with an error line.
    void AddTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                      SortKey key, BlendMode blend = BlendMode::Alpha);

    // A textured quad. `corners` are where the uv rectangle's top-left, top-right, bottom-right
    // and bottom-left go, so any placement (rotated, skewed, mirrored) is just four points.
    void AddQuad(const Texture* texture, Rect uv, const std::array<Vec2, 4>& corners, Color color, SortKey key,
                 BlendMode blend = BlendMode::Alpha);
    // An axis-aligned rectangle on screen, filled with `color` (or the texture's uv rectangle).
    void AddRect(Rect screen, Color color, SortKey key, const Texture* texture = nullptr, Rect uv = {0, 0, 1, 1},
                 BlendMode blend = BlendMode::Alpha);
    // A sprite placed by `toScreen`, which maps the sprite's own space (world units, y up, pivot at
    // the origin; see Sprite::LocalBounds) to screen pixels.
    void AddSprite(const Sprite& sprite, const Mat4& toScreen, Color color, SortKey key,
                   BlendMode blend = BlendMode::Alpha);
    // A polyline `width` pixels thick with mitred joins (sharp corners are cut short). Fewer than
    // two distinct points draw nothing.
    void AddLine(std::span<const Vec2> points, float width, Color color, SortKey key, bool closed = false,
                 BlendMode blend = BlendMode::Alpha);
    // Text laid out in `box` (see Font::Layout); returns the extent of the laid-out text.
    Vec2 AddText(Font& font, std::string_view text, Rect box, const TextStyle& style, SortKey key);

    // Items added until the matching PopClip draw only inside `rect`, intersected with any clip
    // already pushed. Nested scroll views and masks therefore compose.
    void PushClip(PixelRect rect);
    void PopClip();

    std::span<const DrawItem> Items() const { return items_; }
    std::span<const Vertex> Vertices() const { return vertices_; }
    std::span<const int> Indices() const { return indices_; }
    bool Empty() const { return items_.empty(); }

    // Item indices in draw order (by key, then submission); `out` is reused to avoid allocating.
    void SortedOrder(std::vector<uint32_t>& out) const;

private:
    DrawItem& BeginItem(const Texture* texture, SortKey key, BlendMode blend);

    std::vector<DrawItem> items_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<PixelRect> clips_;       // the pushed clips, each already intersected
    std::vector<Vec2> linePoints_;       // scratch for AddLine
    std::vector<GlyphQuad> glyphs_;      // scratch for AddText
};

// 64-bit FNV-1a over raw bytes, eight at a time: enough to tell two frames (or items) apart, far
// cheaper than drawing them.
struct ContentHash {
    uint64_t h = 1469598103934665603ull;
    void Add(uint64_t v) { h = (h ^ v) * 1099511628211ull; }
    void AddBytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; size >= 8; p += 8, size -= 8) {
            uint64_t v;
            std::memcpy(&v, p, 8);
            Add(v);
        }
        uint64_t rest = 0;
        if (size) std::memcpy(&rest, p, size);  // an empty list has no data pointer at all
        Add(rest ^ (static_cast<uint64_t>(size) << 56));
    }
};

// One item as the next frame compares it: a hash of everything that decides its pixels (texture,
// blend, clip, vertices), and the screen pixels it may touch.
struct ItemPrint {
    uint64_t content = 0;
    PixelRect bounds;  // empty: it draws nothing on screen
    // Textured: scaled pictures are sampled a little differently when cut by a clip, so a
    // region that reaches into one must hold all of it.
    bool wholeOnly = false;
};

// The screen pixels `item` of `list` may touch, within `screen` and its clip: its vertices' box
// with a pixel of margin for edges and filtering. Empty when it touches none.
PixelRect ItemBounds(const DrawList& list, const DrawItem& item, PixelRect screen);

// One print per item of `list`, in `order` (see DrawList::SortedOrder), within `screen`. An item
// whose texture was painted since its last upload never matches an earlier print.
void PrintItems(const DrawList& list, std::span<const uint32_t> order, PixelRect screen, std::vector<ItemPrint>& out);

// What a frame must redraw to turn the picture of `before` into that of `after`.
struct DirtyRegion {
    bool whole = false;            // redraw everything
    std::vector<PixelRect> rects;  // otherwise these, apart; none at all: nothing changed
};

// Items found in both frames (same print) keep their pixels unless something changed over them;
// the rest dirty their old and new bounds. The whole screen is asked for when the kept items are
// not in the same order in both frames (their overlaps would change without any bounds saying
// so), or when the dirty area is over `maxShare` of the screen, where one full frame is cheaper.
// The rectangles are merged until no two overlap and at most `maxRects` remain, and grown until
// each holds every `wholeOnly` item it reaches, except the first `backdrop` items of `after`,
// which are drawn from a picture kept of them.
void DiffFrames(std::span<const ItemPrint> before, std::span<const ItemPrint> after, PixelRect screen,
                float maxShare, std::size_t maxRects, DirtyRegion& out, std::size_t backdrop = 0);

// How many items lead both frames unchanged: what a kept backdrop picture can hold.
std::size_t UnchangedLead(std::span<const ItemPrint> before, std::span<const ItemPrint> after);
// One hash for the first `count` prints, to tell whether a kept backdrop still shows them.
uint64_t LeadKey(std::span<const ItemPrint> prints, std::size_t count);

}  // namespace engine
