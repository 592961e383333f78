#pragma once
// The brush a colouring picture paints with: its colour and free-painting size, an optional
// pattern, and an optional soft second stamp of another colour on every bucket-fill stamp.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class FieldVisitor;
}

namespace VantroBase::GameTemplates::Coloring {

struct BrushData {
    engine::Color BrushColor = engine::Color::White();
    float BrushSize = 0.5f;
    bool UsePattern = false;
    std::shared_ptr<engine::Sprite> PatternTexture;
    engine::Vec2 PatternScale{1, 1};
    bool UseGradient = false;
    float GradientSize = 0.5f;
    engine::Color GradientColor = engine::Color::White();
    std::shared_ptr<engine::Sprite> GradientBrushTexture;

    void Fields(engine::FieldVisitor& v);
};

}  // namespace VantroBase::GameTemplates::Coloring
