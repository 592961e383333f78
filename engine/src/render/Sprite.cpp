/*
 * Makes sprites, which are pixel rectangles of a shared texture with a pivot and a scale, and
 * packs loose images into one atlas texture. Bad input is logged and repaired where possible
 * rather than refused, so Create returns a sprite even for a null texture. Packing sorts the
 * images by height, tries growing squares until the shelves hold them, then copies the pixels and
 * makes the sprites that point into the shared result.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::string name, std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        log::Error("Sprite " + name + ": no texture; using an empty one");
        texture = Texture::Create(0, 0);
    }
    // With a 64x64 texture, {48, 0, 32, 16} is cut to {48, 0, 16, 16}. The pivot is a fraction, so
    // it then refers to the smaller rectangle.
    const PixelRect clipped = PixelRect::Intersect(rect, {0, 0, texture->Width(), texture->Height()});
    if (clipped != rect) log::Error("Sprite " + name + ": rectangle reaches outside its texture; clipped");
    // Written as a negated test so that NaN is caught along with zero and negative values.
    if (!(pixelsPerUnit > 0.0f)) {
        log::Error("Sprite " + name + ": pixels per unit must be positive; using 100");
        pixelsPerUnit = 100.0f;
    }
    return std::make_shared<Sprite>(Sprite{std::move(name), std::move(texture), clipped, pivot, pixelsPerUnit});
}

std::shared_ptr<Sprite> Sprite::Whole(std::string name, std::shared_ptr<Texture> texture, Vec2 pivot,
                                      float pixelsPerUnit) {
    // Read before the texture is moved away in the call below. A null texture goes on with an
    // empty rectangle, and Create substitutes an empty texture.
    const PixelRect all = texture ? PixelRect{0, 0, texture->Width(), texture->Height()} : PixelRect{};
    return Create(std::move(name), std::move(texture), all, pivot, pixelsPerUnit);
}

Vec2 Sprite::SizeInUnits() const {
    // Repeats the fallback from Create because a Sprite can also be filled in directly, as Pack
    // does.
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return {static_cast<float>(rect.w) / ppu, static_cast<float>(rect.h) / ppu};
}

// Places the pivot at the origin: 100x50 pixels at 100 per unit with pivot {0.5, 0.5} gives {-0.5,
// -0.25, 1, 0.5}.
Rect Sprite::LocalBounds() const {
    const Vec2 size = SizeInUnits();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect Sprite::UvRect() const {
    // A texture without area would mean a division by zero below.
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return {};
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    return {rect.x / w, rect.y / h, rect.w / w, rect.h / h};
}

SpriteAtlas::SpriteAtlas(std::string name, std::shared_ptr<Texture> texture,
                         std::vector<std::shared_ptr<Sprite>> sprites)
    : name_(std::move(name)), texture_(std::move(texture)), sprites_(std::move(sprites)) {}

// Linear search in which the first match wins. Pack drops repeated names, so there a name has one
// sprite at most.
std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) const {
    for (const auto& sprite : sprites_)
        if (sprite->name == spriteName) return sprite;
    return nullptr;
}

namespace {

// One image's place in the atlas. It refers to its image by index, so sorting the placements does
// not lose track of the source.
struct Placement {
    std::size_t image;  // index into the caller's list
    int x = 0, y = 0;
    bool placed = false;
};

// Shelf packing into a width x height area: left to right, a new shelf under the tallest of the
// last one. Returns the height actually used.
int PlaceOnShelves(std::vector<Placement>& order, const std::vector<PixelRect>& sizes, int width, int height,
                   int padding) {
    int x = padding, y = padding, shelfHeight = 0;
    for (Placement& p : order) {
        const PixelRect& s = sizes[p.image];
        // Width 64, padding 2 and images 30 wide: the first sits at x = 2, the second would start
        // at 34 and need 66, so it opens a new shelf.
        if (x + s.w + padding > width) {
            y += shelfHeight + padding;
            x = padding;
            shelfHeight = 0;
        }
        // Written afresh on every pass, since Pack calls this again with larger areas. An image
        // that does not fit leaves the x position and shelf height alone, so later, smaller ones
        // still get their chance.
        p.placed = s.w + 2 * padding <= width && y + s.h + padding <= height;
        if (!p.placed) continue;
        p.x = x;
        p.y = y;
        x += s.w + padding;
        shelfHeight = std::max(shelfHeight, s.h);
    }
    return y + shelfHeight + padding;
}

// Copies row by row, as the two textures differ in width. There is no bounds check: the block must
// lie inside the target, which the fit test in PlaceOnShelves ensures for placed images.
void CopyPixels(const Texture& from, Texture& to, int toX, int toY) {
    const auto src = from.Pixels();
    const auto dst = to.Pixels();
    const std::size_t rowBytes = static_cast<std::size_t>(from.Width()) * 4;
    for (int row = 0; row < from.Height(); ++row) {
        const std::size_t dstOffset = (static_cast<std::size_t>(toY + row) * to.Width() + toX) * 4;
        std::memcpy(dst.data() + dstOffset, src.data() + row * rowBytes, rowBytes);
    }
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Pack(
    std::string name, const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& images) {
    return Pack(std::move(name), images, PackOptions{});
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Pack(
    std::string name, const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& images,
    const PackOptions& options) {
    const int padding = std::max(0, options.padding);
    const int maxSide = std::clamp(options.maxSide, 1, Texture::kMaxSide);

    std::vector<PixelRect> sizes(images.size());
    std::vector<Placement> order;
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto& [imageName, texture] = images[i];
        if (!texture) {
            log::Error("SpriteAtlas " + name + ": image " + imageName + " is missing; left out");
            continue;
        }
        if (!names.insert(imageName).second) {
            log::Error("SpriteAtlas " + name + ": second image named " + imageName + "; left out");
            continue;
        }
        // Stays parallel to the caller's list; skipped images keep an unused entry so that indices
        // agree.
        sizes[i] = {0, 0, texture->Width(), texture->Height()};
        order.push_back({i});
    }
    // Tallest first keeps shelves full; ties keep the caller's order so packing is reproducible.
    std::stable_sort(order.begin(), order.end(), [&](const Placement& a, const Placement& b) {
        return sizes[a.image].h > sizes[b.image].h;
    });

    // The smallest square power of two that holds everything, else the largest allowed.
    int side = 64;
    int usedHeight = 0;
    for (;; side *= 2) {
        // The last try may not be a power of two: a limit of 100 gives 64, then 100.
        side = std::min(side, maxSide);
        usedHeight = PlaceOnShelves(order, sizes, side, side, padding);
        const bool all = std::all_of(order.begin(), order.end(), [](const Placement& p) { return p.placed; });
        if (all || side >= maxSide) break;
    }

    // The height is trimmed to the rows in use. At least 1, because an empty list with no padding
    // uses none.
    auto texture = Texture::Create(side, std::clamp(usedHeight, 1, side));
    texture->SetName(name);
    const float ppu = options.pixelsPerUnit > 0.0f ? options.pixelsPerUnit : 100.0f;
    // Hand the sprites back in the caller's order, which is what a reader of the atlas expects.
    std::sort(order.begin(), order.end(), [](const Placement& a, const Placement& b) { return a.image < b.image; });
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (const Placement& p : order) {
        const auto& [imageName, image] = images[p.image];
        if (!p.placed) {
            log::Error("SpriteAtlas " + name + ": image " + imageName + " does not fit in " +
                       std::to_string(maxSide) + "x" + std::to_string(maxSide) + "; left out");
            continue;
        }
        CopyPixels(*image, *texture, p.x, p.y);
        const PixelRect& s = sizes[p.image];
        sprites.push_back(std::make_shared<Sprite>(Sprite{imageName, texture, {p.x, p.y, s.w, s.h}, {0.5f, 0.5f}, ppu}));
    }
    // One mark covers all the copies made above.
    texture->MarkAllDirty();
    return std::make_shared<SpriteAtlas>(std::move(name), std::move(texture), std::move(sprites));
}

}  // namespace engine
