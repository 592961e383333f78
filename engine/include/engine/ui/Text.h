#pragma once
// Text laid out in its rectangle with the bundled child-friendly font (unless `font` is set):
// nine-way alignment, wrapping at the rectangle's width, and optionally shrinking until it fits.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/ShownOnScreen.h"
#include "engine/ui/UiTypes.h"
#include "engine/ui/UiVisual.h"

namespace engine {

enum class FontStyle { Normal, Bold };

class Text final : public UiVisual, public TextSource {
public:
    TOBBI_COMPONENT(Text)

    Text() { color = Color{0.2f, 0.2f, 0.2f, 1}; }

    std::string text;
    std::shared_ptr<Font> font;
    float fontSize = 36;  // canvas units per em
    UiAlignment alignment = UiAlignment::UpperLeft;
    bool wrap = true;      // break lines at the rectangle's width
    bool bestFit = false;  // shrink (down to minFontSize) until the text fits the rectangle
    float minFontSize = 10;
    float lineSpacing = 1;
    FontStyle fontStyle = FontStyle::Normal;

    std::string DisplayText() const override { return text; }
    // The size drawn in a rectangle of `box` (fontSize, or smaller with bestFit).
    float FittedSize(Vec2 box);

    void Fields(FieldVisitor& v) override;
    void Paint(const UiPaint& paint) override;
    float PreferredSize(int axis, float otherSize) override;
    void AddLayoutInputs(LayoutInputs& in) override;

private:
    Font* UsedFont();
    TextStyle StyleAt(float size) const;

    // Measuring is the costly part: remember the last answers and their inputs.
    struct MeasureCache {
        std::string text;
        float size = -1, width = -1, lineSpacing = -1;
        bool wrap = false;
        const Font* font = nullptr;
        Vec2 extent;
    };
    struct FitCache {
        std::string text;
        Vec2 box{-1, -1};
        float size = -1, minSize = -1, lineSpacing = -1;
        bool wrap = false;
        const Font* font = nullptr;
        float fitted = 0;
    };
    // The glyphs of the last layout, in layout pixels: a label that does not change is laid out once.
    struct GlyphCache {
        std::string text;
        float size = -1, lineSpacing = -1;
        Vec2 box{-1, -1};
        UiAlignment alignment = UiAlignment::UpperLeft;
        bool wrap = false;
        const Font* font = nullptr;
        std::shared_ptr<Font> keep;  // a font of our own stays alive while its glyphs are cached
        std::vector<GlyphQuad> glyphs;
    };
    Vec2 Measure(Font& f, float size, float width);
    const std::vector<GlyphQuad>& LaidOut(Font& f, const TextStyle& style, Vec2 box);
    MeasureCache unwrapped_, wrapped_;
    FitCache fit_;
    GlyphCache glyphs_;
};

}  // namespace engine
