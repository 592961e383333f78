#pragma once
// A paint layer over a sprite: an RGBA canvas the size of the sprite's picture, shown by a
// sprite renderer of its own just above the picture. By default the canvas is drawn with the
// multiply blend, so white parts of a line drawing take the paint's colour and black lines stay
// black; paint reaches only where the mask lets it (the picture's own alpha unless told
// otherwise). Painting writes CPU pixels; the renderer uploads only the changed rectangle.
//
// Canvas pixel positions have their origin at the top-left of the picture, like texture pixels.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/paint/Brush.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteRenderer;

class PaintLayer final : public Component {
public:
    TOBBI_COMPONENT(PaintLayer)

    Brush brush;
    bool multiply = true;       // false: the canvas is drawn over the picture as it is
    int sortingOrderOffset = 1;  // the canvas's order above the picture's
    bool useSpriteMask = true;  // paint only where the picture is not transparent
    // On: the finger paints strokes on the layer; off: it paints only when told.
    bool inputEnabled = false;

    void Fields(FieldVisitor& v) override;
    void RuntimeState(StateWriter& w) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

    // Makes the canvas now (OnStart does it otherwise). False, with an error line, when the
    // object has no sprite to paint over.
    bool Init();
    bool IsReady() const { return canvas_ != nullptr; }

    // A mask of the canvas's size whose alpha scales the paint (nullptr: back to the picture's
    // own alpha when useSpriteMask is set, else no mask). Another size is refused.
    bool SetMask(std::shared_ptr<const Texture> mask);

    // One stamp of the brush. Screen positions in pixels with the origin bottom-left, as touches.
    void PaintAtScreen(Vec2 screen);
    void PaintAtWorld(Vec3 world);
    void PaintAtPixel(Vec2 pixel);
    // Stamps close enough together to make a line, from `a` to `b` (both ends included).
    void LineAtScreen(Vec2 a, Vec2 b);
    void LineAtWorld(Vec3 a, Vec3 b);
    void LineAtPixel(Vec2 a, Vec2 b);
    // Every pixel the mask allows takes `color` (the mask's partial alpha blends it in).
    void Fill(Color color);
    void Clear();

    Vec2 WorldToPixel(Vec3 world) const;
    Vec2 ScreenToPixel(Vec2 screen) const;
    Vec3 PixelToWorld(Vec2 pixel) const;
    // The brush's diameter in canvas pixels at the layer's current scale.
    float BrushPixels() const;

    // The canvas itself; writers that bypass the brush mark what they change dirty.
    Texture* Canvas() { return canvas_.get(); }
    const Texture* Canvas() const { return canvas_.get(); }
    // A copy of the paint as it stands.
    std::shared_ptr<Texture> ReadBack() const;
    SpriteRenderer* CanvasRenderer() const { return canvasRenderer_; }

private:
    float MaskAt(int x, int y) const;
    void Stamp(Vec2 centre, float diameter);

    std::shared_ptr<Texture> canvas_;
    std::shared_ptr<const Texture> mask_;
    PixelRect maskRect_;  // where the canvas lies in the mask texture
    SpriteRenderer* target_ = nullptr;
    SpriteRenderer* canvasRenderer_ = nullptr;
    SceneObject* canvasObject_ = nullptr;
    bool stroking_ = false;
    Vec2 lastStroke_;
};

}  // namespace engine
