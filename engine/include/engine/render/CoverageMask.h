#pragma once
// A single-channel coverage picture painted on the CPU: a brush is stamped into it along lines and
// polylines, each pixel keeping the largest coverage any stamp gave it, and the rectangle that
// changed is kept so that only that part is passed on to a texture.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// The stamp: coverage 0..255 per pixel, rows top first, centred on the stamp point.
class CoverageBrush {
public:
    CoverageBrush() = default;
    // A soft-edged disc `diameter` pixels across (at least 1).
    static CoverageBrush Round(int diameter);
    // The alpha of `rect` of `picture`, resampled (nearest) to width x height (each at least 1).
    static CoverageBrush FromPicture(const Texture& picture, PixelRect rect, int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint8_t At(int x, int y) const { return coverage_[static_cast<size_t>(y) * width_ + x]; }
    bool Empty() const { return coverage_.empty(); }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> coverage_;
    // Per row, the first and one-past-last column with any coverage: stamping skips the rest.
    std::vector<int> rowBegin_, rowEnd_;
    friend class CoverageMask;
    void MeasureRows();
};

class CoverageMask {
public:
    // The most stamps one line or polyline call lays; the rest of a longer one is dropped.
    static constexpr int kMaxStampsPerCall = 16384;

    // Sizes below 1 become 1; above Texture::kMaxSide they are cut to it.
    CoverageMask(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Outside the mask: 0.
    uint8_t At(int x, int y) const;
    std::span<const uint8_t> Data() const { return data_; }

    void Clear();             // all 0, everything changed
    void Fill(uint8_t v = 255);

    // One stamp centred at `centre` (mask pixels, origin top-left, pixel centres at +0.5).
    void Stamp(const CoverageBrush& brush, Vec2 centre);
    // Stamps every `spacing` pixels from `from` towards `to`, `to` itself left out (a line of two
    // equal points is one stamp). Returns how many were laid.
    int StampLine(const CoverageBrush& brush, Vec2 from, Vec2 to, float spacing = 1);
    // Each pair of neighbours as StampLine, at least one stamp per pair; the last point is not
    // stamped. Fewer than two points lay nothing.
    int StampPolyline(const CoverageBrush& brush, std::span<const Vec2> points, float spacing = 1);

    // What changed since the last TakeDirty (empty when nothing did).
    PixelRect DirtyRect() const { return dirty_; }
    PixelRect TakeDirty();
    // Share of the mask's pixels with any coverage, 0..1.
    float CoveredFraction() const;

private:
    void MarkDirty(PixelRect r) { dirty_ = PixelRect::Union(dirty_, PixelRect::Intersect(r, {0, 0, width_, height_})); }
    int width_, height_;
    std::vector<uint8_t> data_;
    PixelRect dirty_;
};

}  // namespace engine
