#pragma once
// Draws a sprite at its object's placement: tinted by `color`, mirrored about its pivot by flipX
// and flipY, either at its own size (Simple) or stretched to `size` with fixed edges (Sliced, for
// panels and bubbles that must not smear their rounded corners).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced };

// The edges a sliced sprite keeps at their size, in the sprite's pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    void Fields(FieldVisitor& v);
};

// The 4x4 vertex grid of a 9-slice picture: rectangle `r` (own space, y up) whose edges keep the
// sprite's `border` (texture pixels) at `unitsPerPixel`, shrunk together when `r` cannot hold them.
// `place` maps a point of own space to the screen. Fills `vertices` and `indices` afresh.
template <class Place>
void BuildNineSlice(const Sprite& sprite, const SpriteBorder& border, Rect r, float unitsPerPixel, Rgba8 color,
                    Place&& place, std::vector<Vertex>& vertices, std::vector<int>& indices) {
    const Rect uv = sprite.UvRect();
    const float bl = std::max(border.left, 0.0f), br = std::max(border.right, 0.0f);
    const float bb = std::max(border.bottom, 0.0f), bt = std::max(border.top, 0.0f);
    float left = bl * unitsPerPixel, right = br * unitsPerPixel, bottom = bb * unitsPerPixel, top = bt * unitsPerPixel;
    const float w = std::fabs(r.w), h = std::fabs(r.h);
    if (left + right > w && left + right > 0) {
        const float s = w / (left + right);
        left *= s;
        right *= s;
    }
    if (bottom + top > h && bottom + top > 0) {
        const float s = h / (bottom + top);
        bottom *= s;
        top *= s;
    }
    const float texW = static_cast<float>(sprite.texture->Width()), texH = static_cast<float>(sprite.texture->Height());
    const float xs[4] = {r.x, r.x + left, r.x + r.w - right, r.x + r.w};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.h - top, r.y + r.h};
    const float us[4] = {uv.x, uv.x + bl / texW, uv.x + uv.w - br / texW, uv.x + uv.w};
    // Texture rows run top down: the rectangle's bottom is the sprite's last row.
    const float vs[4] = {uv.y + uv.h, uv.y + uv.h - bb / texH, uv.y + bt / texH, uv.y};
    vertices.clear();
    indices.clear();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) vertices.push_back({place(xs[i], ys[j]), color, {us[i], vs[j]}});
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int a = j * 4 + i, b = a + 1, d = a + 4, e = d + 1;
            indices.insert(indices.end(), {a, b, e, a, e, d});
        }
}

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
    // Multiply darkens what is below by the picture: paint under a line drawing's black lines.
    BlendMode blend = BlendMode::Alpha;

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
