/*
 * Draws a sprite, or a plain coloured area when there is none, into the UI paint list. Paint fades
 * the colour, then picks a path by type: one quad, a nine-slice or a partial fill. The paths work
 * in the rectangle's own units with y up and turn points into output positions through
 * UiPaint::Place. For layout, the image reports the sprite's pixel size as its preferred size.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(Image);

namespace {
// An empty source rectangle counts as no picture, so the preferred size is then 0 and painting
// goes on without a texture.
bool HasPicture(const std::shared_ptr<Sprite>& s) { return s && s->texture && !s->rect.Empty(); }
}  // namespace

void Image::Fields(FieldVisitor& v) {
    v("sprite", sprite);
    v("type", type);
    v("preserveAspect", preserveAspect);
    v("border", border);
    v("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
    v("fillMethod", fillMethod);
    v("fillAmount", fillAmount);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
    VisualFields(v);
}

void Image::SetNativeSize() {
    if (!HasPicture(sprite)) return;
    RectTransform& r = RectTransform::Require(gameObject());
    // One unit per sprite pixel, whatever the anchors; each call also updates the Transform.
    r.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, static_cast<float>(sprite->rect.w));
    r.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, static_cast<float>(sprite->rect.h));
}

float Image::PreferredSize(int axis, float) {
    if (!HasPicture(sprite)) return 0;
    return static_cast<float>(axis == 0 ? sprite->rect.w : sprite->rect.h);
}

void Image::AddLayoutInputs(LayoutInputs& in) {
    const bool picture = HasPicture(sprite);
    // The flag goes in first, so gaining or losing a picture changes the recorded inputs. The
    // sizes are enough after it, since PreferredSize reads nothing else from the sprite.
    in.Add(picture);
    if (picture) {
        in.Add(sprite->rect.w);
        in.Add(sprite->rect.h);
    }
}

void Image::Paint(const UiPaint& p) {
    Color c = color;
    c.a *= p.alpha;
    if (c.a <= 0) return;  // invisible, though it may still take touches
    const bool picture = HasPicture(sprite);
    Rect r = p.rect;
    switch (type) {
        case ImageType::Sliced:
            // Without a picture there is nothing to slice, so the type falls through to the plain
            // quad below.
            if (picture) return PaintSliced(p, c);
            break;
        case ImageType::Filled: return PaintFilled(p, c);
        case ImageType::Simple:
            if (picture && preserveAspect && r.h != 0 && sprite->rect.h > 0) {
                const float shape = static_cast<float>(sprite->rect.w) / static_cast<float>(sprite->rect.h);
                // Shrinks the side that is too long and shares the spare room by the pivot. A
                // square sprite in a 200 by 100 rectangle has shape 1, and 2 > 1, so w becomes 100
                // and a pivot of 0.5 moves x by 50.
                if (r.w / r.h > shape) {
                    const float w = r.h * shape;
                    r.x += (r.w - w) * p.pivot.x;
                    r.w = w;
                } else {
                    const float h = r.w / shape;
                    r.y += (r.h - h) * p.pivot.y;
                    r.h = h;
                }
            }
            break;
    }
    PaintQuad(p, r, picture ? sprite->UvRect() : Rect{0, 0, 1, 1}, c);
}

void Image::PaintQuad(const UiPaint& p, Rect local, Rect uv, Color c) const {
    const Texture* texture = HasPicture(sprite) ? sprite->texture.get() : nullptr;
    const float x1 = local.x + local.w, y1 = local.y + local.h;
    // The texture's top row goes to the rectangle's top edge (y up).
    p.list.AddQuad(texture, uv, {p.Place(local.x, y1), p.Place(x1, y1), p.Place(x1, local.y), p.Place(local.x, local.y)}, c,
                   p.key);
}

void Image::PaintSliced(const UiPaint& p, Color c) const {
    // With no border to keep, one quad over the whole rectangle gives the picture.
    if (border.left <= 0 && border.right <= 0 && border.bottom <= 0 && border.top <= 0)
        return PaintQuad(p, p.rect, sprite->UvRect(), c);
    // A multiplier of 2 gives 0.5 units per pixel; zero or less counts as 1, which also avoids
    // dividing by zero.
    const float perPixel = 1.0f / (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f);
    BuildNineSlice(
        *sprite, border, p.rect, perPixel, ToRgba8(c), [&](float x, float y) { return p.Place(x, y); },
        p.scratch.vertices, p.scratch.indices);
    p.list.AddTriangles(sprite->texture.get(), p.scratch.vertices, p.scratch.indices, p.key);
}

void Image::PaintFilled(const UiPaint& p, Color c) const {
    const float amount = Clamp01(fillAmount);
    if (amount <= 0) return;
    Rect r = p.rect;
    Rect uv = HasPicture(sprite) ? sprite->UvRect() : Rect{0, 0, 1, 1};
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // Rectangle and texture area shrink by the same share, so the picture is cropped and
            // not squeezed. At amount 0.25 from the right, a width of 100 starts 75 further along
            // and is 25 wide.
            if (fillOrigin == 1) {  // from the right
                r.x += r.w * (1 - amount);
                uv.x += uv.w * (1 - amount);
            }
            r.w *= amount;
            uv.w *= amount;
            break;
        case FillMethod::Vertical:
            // The rectangle's y runs up but the texture's runs down. Filling from the top
            // therefore moves the rectangle and keeps the first texture rows, while filling from
            // the bottom keeps the rectangle's y and skips those rows.
            if (fillOrigin == 1)  // from the top
                r.y += r.h * (1 - amount);
            else  // from the bottom: the texture's lower rows
                uv.y += uv.h * (1 - amount);
            r.h *= amount;
            uv.h *= amount;
            break;
        case FillMethod::Radial360:
            // A full turn covers the whole rectangle, so it takes the plain quad instead of a fan.
            if (amount < 1) return PaintRadial(p, uv, c);
            break;
    }
    PaintQuad(p, r, uv, c);
}

void Image::PaintRadial(const UiPaint& p, Rect uv, Color c) const {
    // A fan around the centre, swept in the rectangle's own -1..1 square so that an eighth of
    // the fill always reaches a corner.
    const float amount = Clamp01(fillAmount);
    const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = starts[std::clamp(fillOrigin, 0, 3)];
    const float turn = fillClockwise ? -1.0f : 1.0f;
    const float sweep = 360.0f * amount;

    float corners[4];
    int cornerCount = 0;
    for (const float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // The angle from the start to this corner in the direction of the sweep. Adding 720 keeps
        // fmod's input positive: starting at the top (90) and going clockwise, the corner at 45
        // gives 765, which wraps to 45.
        const float offset = std::fmod(((corner - start) * turn) + 720.0f, 360.0f);
        // Corners inside the sweep need their own vertex, or the fan's outer edge would cut
        // straight across them.
        if (!(offset > 0 && offset < sweep)) continue;
        int at = cornerCount++;  // kept in sweep order
        for (; at > 0 && corners[at - 1] > offset; --at) corners[at] = corners[at - 1];
        corners[at] = offset;
    }

    const Rect r = p.rect;
    const Rgba8 rgba = ToRgba8(c);
    auto& vertices = p.scratch.vertices;
    auto& indices = p.scratch.indices;
    vertices.clear();
    indices.clear();
    const auto add = [&](float nx, float ny) {
        const float fx = (nx + 1) * 0.5f, fy = (ny + 1) * 0.5f;
        // The texture's y is flipped with 1 - fy, so the top of the square shows the top row.
        vertices.push_back({p.Place(r.x + fx * r.w, r.y + fy * r.h), rgba, {uv.x + fx * uv.w, uv.y + (1 - fy) * uv.h}});
    };
    const auto onEdge = [&](float offset) {
        const float a = (start + offset * turn) * kDeg2Rad;
        const float dx = std::cos(a), dy = std::sin(a);
        // Dividing by the longer component pushes the point from the circle out to the square's
        // edge: 45 degrees gives about (0.71, 0.71), which becomes (1, 1).
        const float reach = std::max(std::fabs(dx), std::fabs(dy));
        add(dx / reach, dy / reach);
    };
    add(0, 0);
    onEdge(0);
    for (int i = 0; i < cornerCount; ++i) onEdge(corners[i]);
    onEdge(sweep);
    // Vertex 0 is the centre and is shared by the whole fan. A quarter from the top has one corner
    // inside, so four vertices make two triangles.
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    p.list.AddTriangles(HasPicture(sprite) ? sprite->texture.get() : nullptr, vertices, indices, p.key);
}

}  // namespace engine
