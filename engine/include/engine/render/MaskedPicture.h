#pragma once
// A picture shown through a coverage mask: each pixel of the output texture is the picture's pixel
// with its alpha multiplied by the mask's coverage. The mask may be smaller than the picture by a
// whole divisor (a cheaper mask); each mask pixel then covers divisor x divisor picture pixels.
// Only the rectangle the mask changed is recomposed and marked for upload.
#include <memory>

#include "engine/render/CoverageMask.h"
#include "engine/render/Texture.h"

namespace engine {

class MaskedPicture {
public:
    // `source` is the part of `picture` that is revealed (a sprite's rectangle); a null picture or an
    // empty rectangle gives a 1x1 transparent output. Divisors below 1 count as 1.
    MaskedPicture(std::shared_ptr<const Texture> picture, PixelRect source, int divisor = 1);

    CoverageMask& Mask() { return mask_; }
    const CoverageMask& Mask() const { return mask_; }
    int Divisor() const { return divisor_; }
    // The revealed picture, the size of `source`; starts fully transparent.
    const std::shared_ptr<Texture>& Output() const { return output_; }

    // Recomposes what the mask changed since the last call and marks it dirty on the output.
    // Returns the output rectangle that was written (empty when the mask had not changed).
    PixelRect Apply();

private:
    std::shared_ptr<const Texture> picture_;
    PixelRect source_;
    int divisor_;
    CoverageMask mask_;
    std::shared_ptr<Texture> output_;
};

}  // namespace engine
