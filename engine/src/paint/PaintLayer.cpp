/*
 * Lays a paint canvas over a sprite as a child object and blends brush stamps into its RGBA pixels
 * on the CPU. Init must succeed first, since the drawing calls do nothing until IsReady. Screen
 * and world positions are converted to canvas pixels, lines are broken into stamps, and each stamp
 * blends its pixels through the mask and marks the touched rectangle dirty. OnUpdate drives the
 * same calls from the mouse, keeping the last stroke point between frames.
 */
#include "engine/paint/PaintLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(PaintLayer);

void Brush::Fields(FieldVisitor& v) {
    v("color", color);
    v("size", size);
    v("texture", texture);
    v("usePattern", usePattern);
    v("pattern", pattern);
    v("patternScale", patternScale);
    v("mode", mode);
}

void PaintLayer::Fields(FieldVisitor& v) {
    v("brush", brush);
    v("multiply", multiply);
    v("sortingOrderOffset", sortingOrderOffset);
    v("useSpriteMask", useSpriteMask);
    v("inputEnabled", inputEnabled);
}

// The walk starts at byte 3 and steps by 4, so it looks at alpha alone: a pixel counts as painted
// once its alpha is above zero.
void PaintLayer::RuntimeState(StateWriter& w) const {
    w.Flag("ready", IsReady());
    if (!canvas_) return;
    long long painted = 0;
    const auto px = canvas_->Pixels();
    for (size_t i = 3; i < px.size(); i += 4) painted += px[i] != 0;
    w.Count("paintedPixels", painted);
}

void PaintLayer::OnStart() {
    if (!IsReady()) Init();
}

// Can be called again at no cost once a canvas exists. A failed call leaves canvas_ empty, so a
// later call can retry after a sprite has been assigned.
bool PaintLayer::Init() {
    if (canvas_) return true;
    target_ = GetComponent<SpriteRenderer>();
    if (!target_ || !target_->sprite || !target_->sprite->texture || target_->sprite->rect.Empty()) {
        log::Error("PaintLayer: " + gameObject().Path() + " has no sprite to paint over");
        return false;
    }
    const Sprite& picture = *target_->sprite;
    canvas_ = Texture::Create(picture.rect.w, picture.rect.h);
    canvas_->SetName(picture.name + " paint");
    // A mask given through SetMask before Init wins over the sprite's own alpha.
    if (useSpriteMask && !mask_) {
        mask_ = picture.texture;
        maskRect_ = picture.rect;
    }
    // Every stamp reads the mask.
    if (mask_) mask_->KeepPixels();
    canvasObject_ = engine().CreateObject("Paint", &transform());
    canvasObject_->layer = gameObject().layer;
    canvasRenderer_ = canvasObject_->AddComponent<SpriteRenderer>();
    canvasRenderer_->sprite = Sprite::Whole(canvas_->Name(), canvas_, picture.pivot, picture.pixelsPerUnit);
    // The look is copied once. Init returns early after that, so calling it again does not carry
    // later changes to multiply, flips or sorting over to the canvas renderer.
    canvasRenderer_->blend = multiply ? BlendMode::Multiply : BlendMode::Alpha;
    canvasRenderer_->flipX = target_->flipX;
    canvasRenderer_->flipY = target_->flipY;
    canvasRenderer_->sortingLayerName = target_->sortingLayerName;
    canvasRenderer_->sortingOrder = target_->sortingOrder + sortingOrderOffset;
    canvasRenderer_->maskInteraction = target_->maskInteraction;
    return true;
}

void PaintLayer::OnDestroy() {
    // The canvas object is a child and goes with this one; only the pointers are dropped.
    canvasRenderer_ = nullptr;
    canvasObject_ = nullptr;
    target_ = nullptr;
}

bool PaintLayer::SetMask(std::shared_ptr<const Texture> mask) {
    if (!mask) {
        // Passing null drops a custom mask. Painting then falls back to the sprite's alpha if
        // useSpriteMask is set and Init has found the sprite, otherwise it is unmasked.
        mask_ = nullptr;
        if (useSpriteMask && target_ && target_->sprite) {
            mask_ = target_->sprite->texture;
            maskRect_ = target_->sprite->rect;
            mask_->KeepPixels();
        }
        return true;
    }
    // MaskAt pairs mask and canvas pixels one to one without scaling, so the sizes must match. A
    // refused mask leaves the previous one in place.
    if (canvas_ && (mask->Width() != canvas_->Width() || mask->Height() != canvas_->Height())) {
        log::Error("PaintLayer: a mask of " + std::to_string(mask->Width()) + "x" + std::to_string(mask->Height()) +
                   " does not fit a canvas of " + std::to_string(canvas_->Width()) + "x" +
                   std::to_string(canvas_->Height()));
        return false;
    }
    // The size has to be read before the pointer is moved into mask_.
    maskRect_ = {0, 0, mask->Width(), mask->Height()};
    mask->KeepPixels();
    mask_ = std::move(mask);
    return true;
}

// Returns 0 to 1 from the mask's alpha, where no mask means fully paintable and anything outside
// the texture means unpaintable. With maskRect_ starting at (64, 32), canvas pixel (3, 5) reads
// texel (67, 37).
float PaintLayer::MaskAt(int x, int y) const {
    if (!mask_) return 1.0f;
    const int mx = maskRect_.x + x, my = maskRect_.y + y;
    if (!mask_->InBounds(mx, my)) return 0.0f;
    return mask_->Pixels()[(static_cast<size_t>(my) * mask_->Width() + mx) * 4 + 3] / 255.0f;
}

// Pixel rows count down from the top while the pivot is measured up from the bottom, hence the h
// minus. On a 200x100 canvas with a centred pivot and 100 pixels per unit, local (0.5, 0.25) gives
// x = 50 + 100 = 150 and y = 100 - (25 + 50) = 25.
Vec2 PaintLayer::WorldToPixel(Vec3 world) const {
    if (!canvas_ || !canvasRenderer_) return {};
    const Sprite& s = *canvasRenderer_->sprite;
    Vec3 local = canvasObject_->transform().InverseTransformPoint(world);
    if (canvasRenderer_->flipX) local.x = -local.x;
    if (canvasRenderer_->flipY) local.y = -local.y;
    const float w = static_cast<float>(canvas_->Width()), h = static_cast<float>(canvas_->Height());
    return {local.x * s.pixelsPerUnit + s.pivot.x * w, h - (local.y * s.pixelsPerUnit + s.pivot.y * h)};
}

// The exact inverse of WorldToPixel, so the two must change together: pixel (150, 25) in that
// example gives back local (0.5, 0.25). The point lies on the canvas plane, at local z 0.
Vec3 PaintLayer::PixelToWorld(Vec2 pixel) const {
    if (!canvas_ || !canvasRenderer_) return {};
    const Sprite& s = *canvasRenderer_->sprite;
    const float w = static_cast<float>(canvas_->Width()), h = static_cast<float>(canvas_->Height());
    Vec3 local{(pixel.x - s.pivot.x * w) / s.pixelsPerUnit, (h - pixel.y - s.pivot.y * h) / s.pixelsPerUnit, 0};
    if (canvasRenderer_->flipX) local.x = -local.x;
    if (canvasRenderer_->flipY) local.y = -local.y;
    return canvasObject_->transform().TransformPoint(local);
}

Vec2 PaintLayer::ScreenToPixel(Vec2 screen) const {
    const Camera* camera = Camera::main();
    if (!camera) return {-1e9f, -1e9f};  // off the canvas: nothing is painted
    return WorldToPixel(camera->ScreenToWorldPoint(Vec3{screen.x, screen.y, 0}));
}

// Brush diameter in canvas pixels. brush.size is in world units, so a larger object needs fewer
// pixels: size 0.5 at 100 pixels per unit and scale 2 gives 25. Only the x scale counts, and its
// floor prevents a division by zero.
float PaintLayer::BrushPixels() const {
    if (!canvasRenderer_) return 0;
    const float scale = std::fabs(canvasObject_->transform().lossyScale().x);
    return brush.size * canvasRenderer_->sprite->pixelsPerUnit / std::max(scale, 1e-6f);
}

void PaintLayer::PaintAtScreen(Vec2 screen) {
    if (IsReady()) PaintAtPixel(ScreenToPixel(screen));
}
void PaintLayer::PaintAtWorld(Vec3 world) {
    if (IsReady()) PaintAtPixel(WorldToPixel(world));
}
void PaintLayer::PaintAtPixel(Vec2 pixel) {
    if (IsReady()) Stamp(pixel, BrushPixels());
}

void PaintLayer::LineAtScreen(Vec2 a, Vec2 b) {
    if (IsReady()) LineAtPixel(ScreenToPixel(a), ScreenToPixel(b));
}
void PaintLayer::LineAtWorld(Vec3 a, Vec3 b) {
    if (IsReady()) LineAtPixel(WorldToPixel(a), WorldToPixel(b));
}

void PaintLayer::LineAtPixel(Vec2 a, Vec2 b) {
    if (!IsReady()) return;
    const float d = BrushPixels();
    // Stamps a fifth of a brush apart read as one smooth stroke; a cap keeps a wild jump cheap.
    const float step = std::max(1.0f, d * 0.2f);
    const float length = (b - a).Length();
    const int n = std::min(4096, static_cast<int>(std::ceil(length / step)));
    // Both ends are stamped, so n gaps mean n + 1 stamps. With a diameter of 20 the step is 4, and
    // a length of 10 gives n = 3 and four stamps. Equal ends give n = 0, where dividing by n must
    // be avoided.
    for (int i = 0; i <= n; ++i) Stamp(n == 0 ? a : a + (b - a) * (static_cast<float>(i) / n), d);
}

void PaintLayer::Stamp(Vec2 centre, float diameter) {
    // Written as a negated comparison so that a NaN diameter is rejected too. Non-finite centres
    // must go before the casts to int below.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !(diameter > 0)) return;
    // A radius of at least half a pixel lets a tiny brush still leave a mark.
    const float r = std::max(diameter * 0.5f, 0.5f);
    const int w = canvas_->Width(), h = canvas_->Height();
    const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - r))),
              x1 = std::min(w, static_cast<int>(std::ceil(centre.x + r)));
    const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - r))),
              y1 = std::min(h, static_cast<int>(std::ceil(centre.y + r)));
    // The box is half open and clipped to the canvas, so a stamp wholly outside ends here without
    // touching pixels.
    if (x0 >= x1 || y0 >= y1) return;

    const Sprite* shape = brush.texture && brush.texture->texture && !brush.texture->rect.Empty() ? brush.texture.get()
                                                                                                 : nullptr;
    const Sprite* pattern =
        brush.usePattern && brush.pattern && brush.pattern->texture && !brush.pattern->rect.Empty() ? brush.pattern.get()
                                                                                                   : nullptr;
    // Brush shapes and patterns are read at every stamp.
    if (shape) shape->texture->KeepPixels();
    if (pattern) pattern->texture->KeepPixels();
    const Color base{std::clamp(brush.color.r, 0.0f, 1.0f), std::clamp(brush.color.g, 0.0f, 1.0f),
                     std::clamp(brush.color.b, 0.0f, 1.0f), std::clamp(brush.color.a, 0.0f, 1.0f)};
    auto px = canvas_->Pixels();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Distances are taken from the pixel's middle, which is why 0.5 is added.
            const float dx = x + 0.5f - centre.x, dy = y + 0.5f - centre.y;
            float cover;
            if (shape) {
                // The stamp's square maps onto the sprite's rectangle, nearest pixel.
                const int sx = std::clamp(static_cast<int>((dx + r) / (2 * r) * shape->rect.w), 0, shape->rect.w - 1);
                const int sy = std::clamp(static_cast<int>((dy + r) / (2 * r) * shape->rect.h), 0, shape->rect.h - 1);
                cover = shape->texture->GetPixel(shape->rect.x + sx, shape->rect.y + sy).a / 255.0f;
            } else {
                // A round brush fades over one pixel at its rim: with r = 5, cover is 1 at
                // distance 4.5, 0.5 at 5 and 0 at 5.5.
                cover = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            }
            if (cover <= 0) continue;
            Color c = base;
            if (pattern) {
                const float psx = std::max(std::fabs(brush.patternScale.x), 1e-3f);
                const float psy = std::max(std::fabs(brush.patternScale.y), 1e-3f);
                // The pattern is tiled from the canvas origin, not the stamp, so overlapping
                // stamps line up. At scale 2 and width 8, x = 21 reads column 10 % 8 = 2.
                const int qx = static_cast<int>(x / psx) % pattern->rect.w, qy = static_cast<int>(y / psy) % pattern->rect.h;
                c = c * ToColor(pattern->texture->GetPixel(pattern->rect.x + qx, pattern->rect.y + qy));
            }
            const float a = cover * c.a * MaskAt(x, y);
            if (a <= 0) continue;
            uint8_t* d = &px[(static_cast<size_t>(y) * w + x) * 4];
            const float da = d[3] / 255.0f;
            float out[4];
            if (brush.mode == PaintMode::Additive) {
                // Additive colour builds up and stops at full: 0.25 plus red 1 at a = 0.5 gives
                // 0.75. Alpha takes the larger value and does not add up.
                out[0] = std::min(1.0f, d[0] / 255.0f + c.r * a);
                out[1] = std::min(1.0f, d[1] / 255.0f + c.g * a);
                out[2] = std::min(1.0f, d[2] / 255.0f + c.b * a);
                out[3] = std::max(da, a);
            } else {
                // Source-over blending on colours not premultiplied by alpha, so the sum is
                // divided by the new alpha. With a and da both 0.5, oa is 0.75 and the old colour
                // weighs 0.25. oa cannot be zero, as a is above zero here.
                const float oa = a + da * (1 - a);
                const float keep = da * (1 - a);
                out[0] = (c.r * a + d[0] / 255.0f * keep) / oa;
                out[1] = (c.g * a + d[1] / 255.0f * keep) / oa;
                out[2] = (c.b * a + d[2] / 255.0f * keep) / oa;
                out[3] = oa;
            }
            for (int k = 0; k < 4; ++k) d[k] = static_cast<uint8_t>(std::lround(std::clamp(out[k], 0.0f, 1.0f) * 255));
        }
    }
    canvas_->MarkDirty({x0, y0, x1 - x0, y1 - y0});
}

// Replaces pixels without blending. The mask scales the alpha, so 200 under a mask of 0.5 becomes
// 100, and pixels with a zero mask keep what they had.
void PaintLayer::Fill(Color color) {
    if (!IsReady()) return;
    const Rgba8 full = ToRgba8(color);
    auto px = canvas_->Pixels();
    const int w = canvas_->Width(), h = canvas_->Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float m = MaskAt(x, y);
            uint8_t* d = &px[(static_cast<size_t>(y) * w + x) * 4];
            if (m <= 0) continue;
            d[0] = full.r;
            d[1] = full.g;
            d[2] = full.b;
            d[3] = static_cast<uint8_t>(std::lround(full.a * m));
        }
    canvas_->MarkAllDirty();
}

// Unlike Fill above, this does not consult the mask.
void PaintLayer::Clear() {
    if (IsReady()) canvas_->Fill({});
}

// Hands back a new texture built from a copy of the pixels, or null before Init has made a canvas.
std::shared_ptr<Texture> PaintLayer::ReadBack() const {
    if (!canvas_) return nullptr;
    const auto px = canvas_->Pixels();
    return Texture::FromPixels(canvas_->Width(), canvas_->Height(), std::vector<uint8_t>(px.begin(), px.end()));
}

void PaintLayer::OnUpdate() {
    if (!inputEnabled || !IsReady()) {
        // Ending the stroke here keeps the next press from being joined to the old point by a
        // line.
        stroking_ = false;
        return;
    }
    const InputSystem& input = Input();
    if (!input.GetMouseButton(0)) {
        stroking_ = false;
        return;
    }
    const Vec2 p = ScreenToPixel(input.MousePosition());
    if (!stroking_) {
        PaintAtPixel(p);
        stroking_ = true;
    } else if (p.x != lastStroke_.x || p.y != lastStroke_.y) {
        LineAtPixel(lastStroke_, p);
    }
    lastStroke_ = p;
}

}  // namespace engine
