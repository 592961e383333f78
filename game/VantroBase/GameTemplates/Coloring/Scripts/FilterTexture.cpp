/*
 * Goes through a drawing once and carries over, alpha included, just the pixels whose colour lies
 * near the key colour.
 */
#include "VantroBase/GameTemplates/Coloring/Scripts/FilterTexture.h"

#include <cstdlib>

namespace VantroBase::GameTemplates::Coloring {

FilterTexture::FilterTexture(const engine::Texture& texture2D, engine::Rgba8 color, int tolerance)
    : _textureCopy(engine::Texture::Create(texture2D.Width(), texture2D.Height())) {
    // Compares as int so the difference cannot wrap, and strictly: with key 0 and tolerance 10, 9
    // matches and 10 does not. A tolerance of 0 matches nothing.
    const auto near = [tolerance](uint8_t v, uint8_t k) { return std::abs(int{v} - int{k}) < tolerance; };
    const auto in = texture2D.Pixels();
    const auto out = _textureCopy->Pixels();
    for (size_t i = 0; i + 3 < in.size(); i += 4)
        if (near(in[i], color.r) && near(in[i + 1], color.g) && near(in[i + 2], color.b))
            for (size_t c = 0; c < 4; ++c) out[i + c] = in[i + c];
    _textureCopy->MarkAllDirty();
}

}  // namespace VantroBase::GameTemplates::Coloring
