#pragma once
// The outlines of a line drawing: a copy of the drawing keeping only the pixels near one colour
// (each of red, green and blue within the tolerance; alpha not compared), every other pixel
// transparent. Laid over the coloured areas it keeps the lines crisp.
#include <memory>

#include "engine/render/Texture.h"

namespace VantroBase::GameTemplates::Coloring {

class FilterTexture {
public:
    FilterTexture(const engine::Texture& texture2D, engine::Rgba8 color, int tolerance);

    const std::shared_ptr<engine::Texture>& GetTexture() const { return _textureCopy; }
    void Dispose() { _textureCopy.reset(); }

private:
    std::shared_ptr<engine::Texture> _textureCopy;
};

}  // namespace VantroBase::GameTemplates::Coloring
