/*
 * Draws a sprite either as one picture or as a nine-part sliced grid, and reports its bounds in
 * the world. Draw and WorldExtent both start with HasPicture, then build on LocalRect and
 * LocalToWorld, so what is drawn and what is measured share one rectangle and one flip.
 * LoadSpriteFile makes a whole-texture sprite from a PNG file.
 */
#include "engine/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Fields.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(SpriteRenderer);

void SpriteBorder::Fields(FieldVisitor& v) {
    v("left", left);
    v("bottom", bottom);
    v("right", right);
    v("top", top);
}

void SpriteRenderer::Fields(FieldVisitor& v) {
    v("sprite", sprite);
    v("color", color);
    v("flipX", flipX);
    v("flipY", flipY);
    v("drawMode", drawMode);
    v("size", size);
    v("border", border);
    RendererFields(v);
}

bool SpriteRenderer::HasPicture() const { return sprite && sprite->texture && !sprite->rect.Empty(); }

// Needs a sprite, so callers check HasPicture first. A sliced 4 by 2 size with pivot (0.5, 0.5)
// gives the rectangle (-2, -1, 4, 2); other modes ignore size.
Rect SpriteRenderer::LocalRect() const {
    if (drawMode == SpriteDrawMode::Sliced) return {-sprite->pivot.x * size.x, -sprite->pivot.y * size.y, size.x, size.y};
    return sprite->LocalBounds();
}

Mat4 SpriteRenderer::LocalToWorld() const {
    Mat4 m = transform().localToWorld();
    // Mirroring about the pivot is a negated axis of the object's own space.
    for (int row = 0; row < 3; ++row) {
        if (flipX) m.at(row, 0) = -m.at(row, 0);
        if (flipY) m.at(row, 1) = -m.at(row, 1);
    }
    return m;
}

DrawExtent SpriteRenderer::WorldExtent(Bounds& out) const {
    if (!HasPicture()) return DrawExtent::None;
    const Rect r = LocalRect();
    const Mat4 m = LocalToWorld();
    const Vec3 first = m.MultiplyPoint(Vec3{r.x, r.y, 0});
    // Starting from a real corner avoids placeholder extremes. The other three must all be tried,
    // since rotation can make any of them the outermost.
    Vec3 lo = first, hi = first;
    for (const Vec2 c : {Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
        const Vec3 p = m.MultiplyPoint(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    out = Bounds::FromMinMax(lo, hi);
    return DrawExtent::Bounded;
}

void SpriteRenderer::Draw(const DrawContext& context) {
    if (!HasPicture()) return;
    const Mat4 toScreen = context.worldToScreen * LocalToWorld();
    if (drawMode == SpriteDrawMode::Sliced)
        DrawSliced(context, toScreen);
    else
        context.list.AddSprite(*sprite, toScreen, color, context.key);
}

// Builds a 4 by 4 grid of vertices whose outer cells are the borders, so corners keep their size
// while the middle stretches. Borders are texture pixels: 20 at 100 pixels per unit is 0.2 world
// units.
void SpriteRenderer::DrawSliced(const DrawContext& context, const Mat4& toScreen) const {
    const Rect r = LocalRect();
    const Rect uv = sprite->UvRect();
    const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f;
    const float texW = static_cast<float>(sprite->texture->Width()), texH = static_cast<float>(sprite->texture->Height());
    // Edges in world units, shrunk together when the size cannot hold them.
    float left = std::max(border.left, 0.0f) / ppu, right = std::max(border.right, 0.0f) / ppu;
    float bottom = std::max(border.bottom, 0.0f) / ppu, top = std::max(border.top, 0.0f) / ppu;
    const float w = std::fabs(r.w), h = std::fabs(r.h);
    // Borders of 3 and 1 in a width of 2 are scaled by 0.5 to 1.5 and 0.5, which keeps their ratio
    // and stops the inner columns from crossing.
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
    const float xs[4] = {r.x, r.x + left, r.x + r.w - right, r.x + r.w};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.h - top, r.y + r.h};  // y up
    // The texture cuts use the unshrunk borders, so a border too large for the size is squeezed
    // and not cropped.
    const float us[4] = {uv.x, uv.x + std::max(border.left, 0.0f) / texW, uv.x + uv.w - std::max(border.right, 0.0f) / texW,
                         uv.x + uv.w};
    // Texture rows run top down: the sprite's bottom edge is the rectangle's last row.
    const float vs[4] = {uv.y + uv.h, uv.y + uv.h - std::max(border.bottom, 0.0f) / texH,
                         uv.y + std::max(border.top, 0.0f) / texH, uv.y};

    auto& vertices = context.vertices;
    auto& indices = context.indices;
    // The buffers belong to the context and may still hold an earlier drawing.
    vertices.clear();
    indices.clear();
    const Rgba8 c = ToRgba8(color);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            vertices.push_back({toScreen.MultiplyPoint(Vec3{xs[i], ys[j], 0}).xy(), c, {us[i], vs[j]}});
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Corners of one cell: for j = 1, i = 2 they are 6, 7, 10 and 11, giving triangles
            // 6-7-11 and 6-11-10.
            const int a = j * 4 + i, b = a + 1, d = a + 4, e = d + 1;
            indices.insert(indices.end(), {a, b, e, a, e, d});
        }
    context.list.AddTriangles(sprite->texture.get(), vertices, indices, context.key);
}

// Returns null when the PNG cannot be loaded. For "hero.png" the texture is named "hero.png" and
// the sprite "hero"; the texture is named first because it is then moved into the sprite.
std::shared_ptr<Sprite> LoadSpriteFile(const std::filesystem::path& path, float pixelsPerUnit, Vec2 pivot) {
    auto texture = Texture::LoadPng(path);
    if (!texture) return nullptr;  // the loader has said why
    texture->SetName(path.filename().string());
    return Sprite::Whole(path.stem().string(), std::move(texture), pivot, pixelsPerUnit);
}

}  // namespace engine
