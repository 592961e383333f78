/*
 * Paints brush shapes into a one-byte-per-pixel coverage mask. A brush is built from a circle or a
 * picture's alpha and records where each row has coverage; Stamp uses those spans to skip blank
 * pixels, and lines are runs of stamps. Stamps combine by maximum, so painting over the same place
 * does not build up. Changes gather in a dirty rectangle until TakeDirty collects it.
 */
#include "engine/render/CoverageMask.h"

#include <algorithm>
#include <cmath>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
// Stamp counts are bounded before any conversion, so a huge or broken length never overflows.
int StampsFor(float length, float spacing, int atLeast) {
    const float n = std::isfinite(length) ? length / spacing : 0.0f;
    // Written as a negated comparison so that NaN also ends up at atLeast. A length of 10 with
    // spacing 4 gives 2.5, which truncates to 2 stamps.
    if (!(n >= static_cast<float>(atLeast))) return atLeast;
    return n >= static_cast<float>(CoverageMask::kMaxStampsPerCall) ? CoverageMask::kMaxStampsPerCall
                                                                   : static_cast<int>(n);
}
// dst = max(dst, src) over n bytes: the heart of every stamp, sixteen pixels at a time where the
// processor allows.
void MaxRow(uint8_t* dst, const uint8_t* src, int n) {
    // Shared by both loops: for 37 bytes the wide loop handles 32 and the plain one the last 5.
    // Rows can start at odd addresses, hence the unaligned loads and stores.
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_max_epu8(a, b));
    }
#endif
    for (; i < n; ++i) dst[i] = std::max(dst[i], src[i]);
}
}  // namespace

// Finds the half-open span of non-zero coverage in each row: 0, 0, 9, 0, 7 gives 2 to 5. Zeros
// inside the span are harmless under a maximum. A blank row keeps begin = width and end = 0, which
// Stamp sees as nothing to do. Must run after coverage_ is filled.
void CoverageBrush::MeasureRows() {
    rowBegin_.assign(static_cast<size_t>(height_), width_);
    rowEnd_.assign(static_cast<size_t>(height_), 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (At(x, y) != 0) {
                rowBegin_[static_cast<size_t>(y)] = std::min(rowBegin_[static_cast<size_t>(y)], x);
                rowEnd_[static_cast<size_t>(y)] = x + 1;
            }
}

CoverageBrush CoverageBrush::Round(int diameter) {
    CoverageBrush b;
    b.width_ = b.height_ = std::clamp(diameter, 1, Texture::kMaxSide);
    b.coverage_.resize(static_cast<size_t>(b.width_) * b.height_);
    const float r = b.width_ * 0.5f;
    for (int y = 0; y < b.height_; ++y)
        for (int x = 0; x < b.width_; ++x) {
            // Measured from pixel centres. For diameter 4 the corner pixel is about 2.12 from the
            // middle, so its coverage is 2 - 2.12 + 0.5 = 0.38, stored as 97.
            const float dx = x + 0.5f - r, dy = y + 0.5f - r;
            // One pixel of soft edge, so the painted line has no jagged rim.
            const float c = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            b.coverage_[static_cast<size_t>(y) * b.width_ + x] = static_cast<uint8_t>(std::lround(c * 255.0f));
        }
    if (b.width_ == 1) b.coverage_[0] = 255;
    b.MeasureRows();
    return b;
}

CoverageBrush CoverageBrush::FromPicture(const Texture& picture, PixelRect rect, int width, int height) {
    CoverageBrush b;
    b.width_ = std::clamp(width, 1, Texture::kMaxSide);
    b.height_ = std::clamp(height, 1, Texture::kMaxSide);
    b.coverage_.assign(static_cast<size_t>(b.width_) * b.height_, 0);
    // The part of rect inside the picture is stretched over the whole brush. If nothing is inside,
    // the coverage stays zero and every row span is blank.
    const PixelRect r = PixelRect::Intersect(rect, {0, 0, picture.Width(), picture.Height()});
    if (!r.Empty()) {
        picture.KeepPixels();
        const auto pixels = picture.Pixels();
        for (int y = 0; y < b.height_; ++y) {
            // Nearest-pixel sampling: with 100 source rows and 40 brush rows, row 39 reads source
            // row 97.
            const int sy = r.y + std::min(r.h - 1, y * r.h / b.height_);
            for (int x = 0; x < b.width_; ++x) {
                const int sx = r.x + std::min(r.w - 1, x * r.w / b.width_);
                // Four bytes per pixel, of which only the last, the alpha, is used.
                b.coverage_[static_cast<size_t>(y) * b.width_ + x] =
                    pixels[(static_cast<size_t>(sy) * picture.Width() + sx) * 4 + 3];
            }
        }
    }
    b.MeasureRows();
    return b;
}

// Starts fully dirty, so the first TakeDirty reports the whole mask. data_ and dirty_ read width_
// and height_, which must therefore be declared before them.
CoverageMask::CoverageMask(int width, int height)
    : width_(std::clamp(width, 1, Texture::kMaxSide)),
      height_(std::clamp(height, 1, Texture::kMaxSide)),
      data_(static_cast<size_t>(width_) * height_, 0),
      dirty_{0, 0, width_, height_} {}

uint8_t CoverageMask::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return data_[static_cast<size_t>(y) * width_ + x];
}

void CoverageMask::Clear() { Fill(0); }

void CoverageMask::Fill(uint8_t v) {
    std::fill(data_.begin(), data_.end(), v);
    dirty_ = {0, 0, width_, height_};
}

void CoverageMask::Stamp(const CoverageBrush& brush, Vec2 centre) {
    if (brush.Empty() || !Finite(centre)) return;
    // Snaps the brush to whole pixels: a brush 5 wide centred at x = 10 starts at floor(7.5) = 7
    // and covers 7 to 11.
    const float fx = std::floor(centre.x - brush.width_ * 0.5f), fy = std::floor(centre.y - brush.height_ * 0.5f);
    // Far outside: nothing to do (and no int overflow below).
    if (fx >= width_ || fy >= height_ || fx + brush.width_ <= 0 || fy + brush.height_ <= 0) return;
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const int jBegin = std::max(0, -y0), jEnd = std::min(brush.height_, height_ - y0);
    const int iClipBegin = std::max(0, -x0), iClipEnd = std::min(brush.width_, width_ - x0);
    for (int j = jBegin; j < jEnd; ++j) {
        // Intersects the part of the brush over the mask with the row's covered span.
        const int iBegin = std::max(iClipBegin, brush.rowBegin_[static_cast<size_t>(j)]);
        const int iEnd = std::min(iClipEnd, brush.rowEnd_[static_cast<size_t>(j)]);
        if (iBegin >= iEnd) continue;
        uint8_t* row = &data_[static_cast<size_t>(y0 + j) * width_ + x0];
        const uint8_t* src = &brush.coverage_[static_cast<size_t>(j) * brush.width_];
        MaxRow(row + iBegin, src + iBegin, iEnd - iBegin);
    }
    MarkDirty({x0, y0, brush.width_, brush.height_});
}

// Spreads the stamps evenly from `from`, leaving out `to`, so joined lines do not stamp the shared
// point twice. From 0 to 10 with spacing 4, two stamps land at 0 and 5. A zero-length line gets
// one stamp. The result also counts stamps that fall outside the mask.
int CoverageMask::StampLine(const CoverageBrush& brush, Vec2 from, Vec2 to, float spacing) {
    if (!Finite(from) || !Finite(to)) return 0;
    if (!(spacing > 0)) spacing = 1;
    const Vec2 d{to.x - from.x, to.y - from.y};
    const int n = StampsFor(std::sqrt(d.x * d.x + d.y * d.y), spacing, 1);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        Stamp(brush, {from.x + d.x * t, from.y + d.y * t});
    }
    return n;
}

int CoverageMask::StampPolyline(const CoverageBrush& brush, std::span<const Vec2> points, float spacing) {
    if (points.size() < 2) return 0;
    if (!(spacing > 0)) spacing = 1;
    int laid = 0;
    // The stamp limit covers the whole polyline, not each segment. The loop runs only while some
    // of it is left, so n is at least 1 and the division by n is defined.
    for (size_t k = 0; k + 1 < points.size() && laid < kMaxStampsPerCall; ++k) {
        const Vec2 a = points[k], b = points[k + 1];
        if (!Finite(a) || !Finite(b)) continue;
        const Vec2 d{b.x - a.x, b.y - a.y};
        const int n = std::min(StampsFor(std::sqrt(d.x * d.x + d.y * d.y), spacing, 1), kMaxStampsPerCall - laid);
        for (int j = 0; j < n; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(n);
            Stamp(brush, {a.x + d.x * t, a.y + d.y * t});
        }
        laid += n;
    }
    return laid;
}

// Hands over the dirty area and resets it, so a caller that drops the result loses those changes.
PixelRect CoverageMask::TakeDirty() { return std::exchange(dirty_, PixelRect{}); }

float CoverageMask::CoveredFraction() const {
    // Soft edge pixels count in full: a coverage of 1 is as covered as 255.
    const auto covered = std::count_if(data_.begin(), data_.end(), [](uint8_t v) { return v != 0; });
    return static_cast<float>(covered) / static_cast<float>(data_.size());
}

}  // namespace engine
