#pragma once
// Text placed in the world: `fontSize` is world units per em, so text grows with the object's
// scale and turns with it. The text's box (`boxSize`, or the text's own extent when that is zero)
// is centred on the object; lines are aligned inside it. Uses the bundled font unless `font` is set.
#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class WorldText final : public RendererComponent, public TextSource {
public:
    TOBBI_COMPONENT(WorldText)

    std::string text;
    float fontSize = 0.5f;
    Color color = Color::White();
    HAlign alignment = HAlign::Center;
    VAlign verticalAlignment = VAlign::Middle;
    Vec2 boxSize{0, 0};  // world units; zero: fit the text
    bool wrap = false;   // break lines at the box's width (needs a box width)
    float lineSpacing = 1;
    std::shared_ptr<Font> font;

    std::string DisplayText() const override { return text; }
    // The text's box in world units (what boxSize or the text's extent gives).
    Vec2 BoxSize() const;

    void Fields(FieldVisitor& v) override;
    DrawExtent WorldExtent(Bounds& out) const override;
    void Draw(const DrawContext& context) override;

private:
    Font* UsedFont() const;
};

// Glyphs are baked per pixel size: rounding the size to a few steps per octave keeps a scaling
// text from baking a new size every frame. The drawn size is exact; the glyphs are scaled a little.
float BakedTextSize(float pixelSize);

}  // namespace engine
