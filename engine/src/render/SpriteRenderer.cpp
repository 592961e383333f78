/*
 * Draws a sprite in the scene, either as it is or as a nine-slice stretched to a chosen size, and
 * reports the world box it covers. WorldExtent and Draw apply the same picture test and the same
 * flipped matrix, so bounds and picture agree. A separate loader turns a PNG file into a sprite
 * covering the whole image.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"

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
    v("blend", blend);
    RendererFields(v);
}

// The precondition for LocalRect and DrawSliced, which use the sprite without checking it.
bool SpriteRenderer::HasPicture() const { return sprite && sprite->texture && !sprite->rect.Empty(); }

// Sliced mode takes its extent from the component, not the sprite: size {4, 2} with pivot {0.5,
// 0.5} gives {-2, -1, 4, 2}.
Rect SpriteRenderer::LocalRect() const {
    if (drawMode == SpriteDrawMode::Sliced) return {-sprite->pivot.x * size.x, -sprite->pivot.y * size.y, size.x, size.y};
    return sprite->LocalBounds();
}

Mat4 SpriteRenderer::LocalToWorld() const {
    // Only the first two columns change sign below. The translation column stays, so the pivot
    // does not move: a picture spanning x 0 to 2 then spans -2 to 0.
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
    // The box starts from a real corner and grows over the other three, since rotation can put any
    // of them outermost.
    const Vec3 first = m.MultiplyPoint(Vec3{r.x, r.y, 0});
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
        context.list.AddSprite(*sprite, toScreen, color, context.key, blend);
}

void SpriteRenderer::DrawSliced(const DrawContext& context, const Mat4& toScreen) const {
    const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f;
    // The slices are laid out in the object's units, and the callback takes the points to the
    // screen.
    BuildNineSlice(
        *sprite, border, LocalRect(), 1.0f / ppu, ToRgba8(color),
        [&](float x, float y) { return toScreen.MultiplyPoint(Vec3{x, y, 0}).xy(); }, context.vertices,
        context.indices);
    context.list.AddTriangles(sprite->texture.get(), context.vertices, context.indices, context.key, blend);
}

std::shared_ptr<Sprite> LoadSpriteFile(const std::filesystem::path& path, float pixelsPerUnit, Vec2 pivot) {
    auto texture = Texture::LoadPng(path);
    if (!texture) return nullptr;  // the loader has said why
    texture->SetName(path.filename().string());
    // For "hero.png" the texture is called "hero.png" and the sprite "hero".
    return Sprite::Whole(path.stem().string(), std::move(texture), pivot, pixelsPerUnit);
}

}  // namespace engine
