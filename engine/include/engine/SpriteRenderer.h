#pragma once
// Draws a sprite at its object's placement: tinted by `color`, mirrored about its pivot by flipX
// and flipY, either at its own size (Simple) or stretched to `size` with fixed edges (Sliced, for
// panels and bubbles that must not smear their rounded corners).
#include <filesystem>
#include <memory>

#include "engine/RendererComponent.h"
#include "engine/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced };

// The edges a sliced sprite keeps at their size, in the sprite's pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    void Fields(FieldVisitor& v);
};

class SpriteRenderer final : public RendererComponent {
public:
    TOBBI_COMPONENT(SpriteRenderer)

    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size{1, 1};      // Sliced: the drawn size in world units, around the pivot
    SpriteBorder border;  // Sliced: fixed edges

    // For tweens and animations, which speak in getters and setters.
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    float GetAlpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    void Fields(FieldVisitor& v) override;
    DrawExtent WorldExtent(Bounds& out) const override;
    void Draw(const DrawContext& context) override;

private:
    bool HasPicture() const;
    Rect LocalRect() const;       // what is drawn, in the object's space (y up, pivot at 0)
    Mat4 LocalToWorld() const;    // the object's placement with the flips
    void DrawSliced(const DrawContext& context, const Mat4& toScreen) const;
};

// A picture file as one sprite (the sprite loader of the content catalogue). nullptr, after an
// error line, when the file is missing or not a picture.
std::shared_ptr<Sprite> LoadSpriteFile(const std::filesystem::path& path, float pixelsPerUnit = 100,
                                       Vec2 pivot = {0.5f, 0.5f});

}  // namespace engine
