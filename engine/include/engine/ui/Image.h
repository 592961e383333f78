#pragma once
// A picture filling its rectangle: a sprite (or a plain colour without one) drawn whole, as a
// 9-slice that keeps its border at size (panels, bubbles), or partly filled (bars, timers).
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiVisual.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public UiVisual {
public:
    TOBBI_COMPONENT(Image)

    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;  // Simple: fit the sprite's shape inside the rectangle
    // Sliced: the edges kept at size, in sprite pixels; one sprite pixel is
    // 1 / pixelsPerUnitMultiplier canvas units.
    SpriteBorder border;
    float pixelsPerUnitMultiplier = 1;
    // Filled: how much shows. Horizontal origin 0 is the left, 1 the right; vertical 0 the
    // bottom, 1 the top; radial 0 bottom, 1 right, 2 top, 3 left.
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    void Fields(FieldVisitor& v) override;
    void Paint(const UiPaint& paint) override;
    float PreferredSize(int axis, float otherSize) override;
    void AddLayoutInputs(LayoutInputs& in) override;

private:
    void PaintQuad(const UiPaint& p, Rect local, Rect uv, Color c) const;
    void PaintSliced(const UiPaint& p, Color c) const;
    void PaintFilled(const UiPaint& p, Color c) const;
    void PaintRadial(const UiPaint& p, Rect uv, Color c) const;
};

}  // namespace engine
