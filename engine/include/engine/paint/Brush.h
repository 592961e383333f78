#pragma once
// What a paint layer paints with: a colour, a size in world units (the stamp's diameter), an
// optional stamp shape (a sprite's alpha; a soft-edged disc without one) and an optional pattern
// tiled over the canvas that shades the colour.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class FieldVisitor;

enum class PaintMode {
    Normal,    // paint over paint, by the stamp's coverage
    Additive,  // colour adds up, for glowing patterns
};

struct Brush {
    Color color{0.9f, 0.2f, 0.2f, 1};
    float size = 0.5f;                // world units across
    std::shared_ptr<Sprite> texture;  // the stamp's shape; nullptr: a disc
    bool usePattern = false;
    std::shared_ptr<Sprite> pattern;  // multiplies the colour, repeated across the canvas
    Vec2 patternScale{1, 1};          // how many canvas pixels one pattern pixel covers
    PaintMode mode = PaintMode::Normal;

    void Fields(FieldVisitor& v);
};

}  // namespace engine
