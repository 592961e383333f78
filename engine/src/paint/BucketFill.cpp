#include "engine/paint/BucketFill.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The pixels of row `dy` (pixel centre's offset from the disc's centre) inside a disc of radius
// r around cx: x0 <= x < x1. The same inputs always give the same range and a larger radius a
// range holding the smaller's, so successive rings neither overlap nor leave a gap.
struct Range {
    int x0 = 0, x1 = 0;
};
Range DiscRow(float cx, float dy, float r) {
    const float h2 = r * r - dy * dy;
    if (!(h2 > 0)) return {};
    const float h = std::sqrt(h2);
    // Pixel x is inside when |x + 0.5 - cx| < h.
    const int x0 = static_cast<int>(std::floor(cx - 0.5f - h)) + 1;
    const int x1 = static_cast<int>(std::ceil(cx - 0.5f + h));
    return x1 > x0 ? Range{x0, x1} : Range{};
}

}  // namespace

BucketFill::BucketFill(const AreaMap& map, int area, Vec2 centre, float duration, Rgba8 color)
    : area_(area), centre_(centre), color_(color) {
    const auto spans = map.SpansOf(area);
    if (spans.empty() || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
    spans_.assign(spans.begin(), spans.end());
    duration_ = std::isfinite(duration) ? std::max(duration, kMinDuration) : kMinDuration;
    const PixelRect box = map.Areas()[static_cast<size_t>(area)].box;
    for (const float x : {static_cast<float>(box.x), static_cast<float>(box.x + box.w)})
        for (const float y : {static_cast<float>(box.y), static_cast<float>(box.y + box.h)})
            target_ = std::max(target_, Vec2::Distance(centre, {x, y}));
    target_ += 0.5f;
    done_ = false;
}

bool BucketFill::Step(float dt, Texture& canvas) {
    lastRect_ = {};
    if (done_) return true;
    if (std::isfinite(dt) && dt > 0) elapsed_ += dt;
    if (elapsed_ >= duration_) {
        PaintRing(canvas, radius_, true);
        radius_ = target_;
        done_ = true;
        return true;
    }
    const float grown = target_ * elapsed_ / duration_;
    if (grown > radius_) {
        const float inner = radius_;
        radius_ = grown;
        PaintRing(canvas, inner, false);
    }
    return false;
}

void BucketFill::PaintRing(Texture& canvas, float inner, bool toTheEnd) {
    const int w = canvas.Width(), h = canvas.Height();
    auto px = canvas.Pixels();
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (const AreaSpan& s : spans_) {
        if (s.y < 0 || s.y >= h) continue;
        const float dy = s.y + 0.5f - centre_.y;
        const Range in = DiscRow(centre_.x, dy, inner);
        Range parts[2];
        if (toTheEnd) {
            // Everything of the span outside the disc painted so far.
            parts[0] = in.x1 > in.x0 ? Range{s.x0, in.x0} : Range{s.x0, s.x1};
            parts[1] = in.x1 > in.x0 ? Range{in.x1, s.x1} : Range{};
        } else {
            const Range out = DiscRow(centre_.x, dy, radius_);
            if (out.x1 <= out.x0) continue;
            parts[0] = in.x1 > in.x0 ? Range{out.x0, in.x0} : out;
            parts[1] = in.x1 > in.x0 ? Range{in.x1, out.x1} : Range{};
        }
        for (const Range& p : parts) {
            const int x0 = std::max({p.x0, s.x0, 0}), x1 = std::min({p.x1, s.x1, w});
            if (x1 <= x0) continue;
            uint8_t* d = &px[(static_cast<size_t>(s.y) * w + x0) * 4];
            for (int x = x0; x < x1; ++x, d += 4) {
                d[0] = color_.r;
                d[1] = color_.g;
                d[2] = color_.b;
                d[3] = color_.a;
            }
            painted_ += x1 - x0;
            minX = std::min(minX, x0);
            maxX = std::max(maxX, x1 - 1);
            minY = std::min(minY, s.y);
            maxY = std::max(maxY, s.y);
        }
    }
    if (maxX >= minX && maxY >= minY) {
        lastRect_ = {minX, minY, maxX - minX + 1, maxY - minY + 1};
        canvas.MarkDirty(lastRect_);
    }
}

}  // namespace engine
