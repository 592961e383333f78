#pragma once
// A sprite is a rectangle of a texture placed in world units around a pivot; an atlas is a named
// set of sprites sharing one texture, so that drawing many of them stays one batch.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    PixelRect rect;                // in the texture's pixels, top-left origin
    Vec2 pivot{0.5f, 0.5f};        // normalised in the rectangle: (0, 0) bottom-left, (1, 1) top-right
    float pixelsPerUnit = 100.0f;  // texture pixels per world unit

    // A sprite showing `rect` of `texture`, clipped to the texture (with an error line if it
    // had to be). A null texture or a non-positive pixels-per-unit is reported and replaced.
    static std::shared_ptr<Sprite> Create(std::string name, std::shared_ptr<Texture> texture, PixelRect rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> Whole(std::string name, std::shared_ptr<Texture> texture,
                                         Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    Vec2 SizeInUnits() const;
    // The sprite's area in its own space: world units, y up, the pivot at the origin.
    Rect LocalBounds() const;
    // `rect` in normalised texture coordinates (0..1, top-left origin).
    Rect UvRect() const;
};

class SpriteAtlas {
public:
    struct PackOptions {
        int padding = 2;          // transparent pixels between neighbours, against filtering bleed
        int maxSide = 4096;       // the atlas never grows past this
        float pixelsPerUnit = 100.0f;
    };

    SpriteAtlas(std::string name, std::shared_ptr<Texture> texture, std::vector<std::shared_ptr<Sprite>> sprites);

    // Copies every image into one new texture (shelf packing, tallest first) and makes a sprite
    // of each, named as given, pivot centred. An image that is missing, a duplicate name or too
    // large to fit is left out with an error line; the rest are still packed.
    static std::shared_ptr<SpriteAtlas> Pack(std::string name,
                                             const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& images);
    static std::shared_ptr<SpriteAtlas> Pack(std::string name,
                                             const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& images,
                                             const PackOptions& options);

    const std::string& Name() const { return name_; }
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    const std::vector<std::shared_ptr<Sprite>>& Sprites() const { return sprites_; }
    // nullptr when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> GetSprite(std::string_view spriteName) const;

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
};

}  // namespace engine
