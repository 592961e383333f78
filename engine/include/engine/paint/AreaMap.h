#pragma once
// The light areas of a line drawing: pixels whose red channel is above a threshold, joined
// through their four neighbours. Each area has its bounding box, its size in pixels and its row
// spans; a point is looked up to its area through the spans (binary search in its row), so no
// label image the size of the picture is kept.
//
// Positions are texture pixels (origin top-left). Areas are numbered by their first pixel in the
// picture's bottom-up order: the bottom row first, left to right, then the row above; so the
// area holding the bottom-left-most light pixel is area 0. Areas of a single pixel are dropped.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// Light pixels x0 <= x < x1 of row y.
struct AreaSpan {
    int y = 0;
    int x0 = 0, x1 = 0;
    int Length() const { return x1 - x0; }
};

struct Area {
    PixelRect box;          // exact: every pixel of the area is inside, and each edge is touched
    long long pixels = 0;   // how many light pixels
    uint32_t firstSpan = 0;  // into AreaMap::Spans(); the area's spans, bottom row first
    uint32_t spanCount = 0;
};

struct AreaFindOptions {
    int threshold = 50;  // light: red above this
    int threads = 0;     // 0: one per core; 1: this thread only
    long long minPixels = 2;
};

class AreaMap {
public:
    AreaMap() = default;
    static AreaMap Find(const Texture& picture, const AreaFindOptions& options = {});
    // `light` holds one byte per pixel, rows top first, non-zero where the pixel is light.
    static AreaMap FromLight(std::span<const uint8_t> light, int width, int height,
                             const AreaFindOptions& options = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<Area>& Areas() const { return areas_; }
    std::span<const AreaSpan> Spans() const { return spans_; }
    std::span<const AreaSpan> SpansOf(int area) const;
    // The area holding pixel (x, y), or -1 for a dark pixel, a dropped area or a point outside.
    int AreaAt(int x, int y) const;

private:
    friend struct AreaMapBuilder;
    struct RowRun {
        int x0, x1, area;
    };
    int width_ = 0, height_ = 0;
    std::vector<Area> areas_;
    std::vector<AreaSpan> spans_;   // grouped by area
    std::vector<RowRun> rowRuns_;   // every kept run, by texture row, left to right
    std::vector<uint32_t> rowStart_;  // height + 1 offsets into rowRuns_
};

}  // namespace engine
