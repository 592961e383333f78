#pragma once
// A bucket fill: colour spreads over one area of an AreaMap as a disc growing from the touch
// point, over a set time. Each step paints only the ring the disc grew by, inside the area's
// spans, so a frame costs what it adds and not what the area holds; the last step paints
// whatever of the area is still left, so a fill always ends with the whole area coloured.
#include <vector>

#include "engine/core/Math.h"
#include "engine/paint/AreaMap.h"
#include "engine/render/Texture.h"

namespace engine {

class BucketFill {
public:
    // However short it is asked to be, a fill takes this long, and it always ends: a zero or
    // negative time would otherwise never finish.
    static constexpr float kMinDuration = 0.05f;

    BucketFill() = default;
    // Fills `area` of `map` with `color` from `centre` (canvas pixels, top-left origin) over
    // `duration` seconds. An area the map does not have makes a fill that is already done.
    BucketFill(const AreaMap& map, int area, Vec2 centre, float duration, Rgba8 color);

    // Moves the fill on by `dt` seconds and paints what the disc grew by into `canvas` (marked
    // dirty there). True once the fill has finished; later steps paint nothing.
    bool Step(float dt, Texture& canvas);
    // Stops where it is; nothing more is painted.
    void Cancel() { done_ = true; }

    bool Done() const { return done_; }
    int AreaIndex() const { return area_; }
    Rgba8 FillColor() const { return color_; }
    float Radius() const { return radius_; }        // the disc painted so far, in pixels
    float FullRadius() const { return target_; }    // the disc that covers the whole area
    float Duration() const { return duration_; }
    long long PaintedPixels() const { return painted_; }
    PixelRect LastStepRect() const { return lastRect_; }  // what the last step touched

private:
    void PaintRing(Texture& canvas, float inner, bool toTheEnd);

    std::vector<AreaSpan> spans_;
    int area_ = -1;
    Vec2 centre_;
    float duration_ = kMinDuration;
    float elapsed_ = 0;
    float radius_ = 0;
    float target_ = 0;
    Rgba8 color_;
    bool done_ = true;
    long long painted_ = 0;
    PixelRect lastRect_;
};

}  // namespace engine
