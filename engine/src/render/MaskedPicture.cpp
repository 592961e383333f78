/*
 * Keeps an output texture that shows part of a picture as far as a mask reveals it, by multiplying
 * the mask's coverage into the alpha. The constructor clips the source rectangle and sizes the
 * mask and output to it. Apply then rewrites just the output pixels under the mask's changed area.
 */
#include "engine/render/MaskedPicture.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {
PixelRect Clipped(const std::shared_ptr<const Texture>& picture, PixelRect source) {
    if (!picture) return {};
    // Clipping here keeps the reads in Apply inside the picture.
    return PixelRect::Intersect(source, {0, 0, picture->Width(), picture->Height()});
}
// Rounds up so that a partial block still gets a mask cell: 101 pixels with divisor 4 need 26.
int Ceil(int a, int b) { return (a + b - 1) / b; }
// a * b / 255, rounded, without a division.
inline uint8_t MulDiv255(unsigned a, unsigned b) {
    // For 255 * 255, v is 65153, and (65153 + 254) >> 8 gives 255, so full coverage leaves alpha
    // unchanged.
    const unsigned v = a * b + 128;
    return static_cast<uint8_t>((v + (v >> 8)) >> 8);
}
}  // namespace

// The mask and output sizes read source_ and divisor_, so the class must declare those two first.
// An empty source still gets a 1 by 1 output.
MaskedPicture::MaskedPicture(std::shared_ptr<const Texture> picture, PixelRect source, int divisor)
    : picture_(std::move(picture)),
      source_(Clipped(picture_, source)),
      divisor_(std::max(divisor, 1)),
      mask_(Ceil(std::max(source_.w, 1), divisor_), Ceil(std::max(source_.h, 1), divisor_)),
      output_(Texture::Create(std::max(source_.w, 1), std::max(source_.h, 1))) {
    output_->SetName(picture_ ? picture_->Name() + " (revealed)" : "revealed");
    if (picture_) picture_->KeepPixels();  // read again at every reveal
}

PixelRect MaskedPicture::Apply() {
    const PixelRect changed = mask_.TakeDirty();
    if (changed.Empty() || source_.Empty()) return {};
    const int d = divisor_;
    // Each mask cell covers d by d pixels, and the last may stick out: 26 cells of 4 reach 104,
    // cut back to a width of 101.
    const PixelRect out = PixelRect::Intersect({changed.x * d, changed.y * d, changed.w * d, changed.h * d},
                                               {0, 0, output_->Width(), output_->Height()});
    if (out.Empty()) return {};
    const auto src = picture_->Pixels();
    const auto dst = output_->Pixels();
    const auto coverage = mask_.Data();
    const int srcW = picture_->Width(), outW = output_->Width(), maskW = mask_.Width();
    for (int y = out.y; y < out.y + out.h; ++y) {
        // The output starts at the source rectangle's corner, so only the picture's side adds
        // source_.x and source_.y.
        const uint8_t* s = &src[(static_cast<size_t>(source_.y + y) * srcW + source_.x + out.x) * 4];
        uint8_t* o = &dst[(static_cast<size_t>(y) * outW + out.x) * 4];
        const uint8_t* c = &coverage[static_cast<size_t>(y / d) * maskW];
        for (int x = out.x; x < out.x + out.w; ++x, s += 4, o += 4) {
            o[0] = s[0];
            o[1] = s[1];
            o[2] = s[2];
            o[3] = MulDiv255(s[3], c[d == 1 ? x : x / d]);
        }
    }
    output_->MarkDirty(out);
    return out;
}

}  // namespace engine
