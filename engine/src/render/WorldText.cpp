/*
 * Draws a block of text centred on its object, with glyphs baked close to the size they have on
 * screen. Draw works out that size, rounds it to a step, lays the text out in pixels and scales
 * the quads back to the object's units. BoxSize and WorldExtent measure at one fixed size instead,
 * since they have no camera to go by, and so do not vary with zoom.
 */
#include "engine/render/WorldText.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/content/Fields.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(WorldText);

namespace {
constexpr float kStepsPerOctave = 6;
constexpr float kMeasureSize = 64;  // pixels per em for measuring in world units
}  // namespace

// Rounds to one of six sizes per doubling, so that small zoom changes reuse baked glyphs: 48, 49
// and 50 all become about 50.8, while 47 becomes about 45.3. The result is then held to the range
// from 4 to the font's maximum.
float BakedTextSize(float pixelSize) {
    if (!(pixelSize > 0)) return 0;
    const float stepped = std::exp2(std::round(std::log2(pixelSize) * kStepsPerOctave) / kStepsPerOctave);
    return std::clamp(stepped, 4.0f, static_cast<float>(Font::kMaxBakedSize));
}

void WorldText::Fields(FieldVisitor& v) {
    v("text", text);
    v("fontSize", fontSize);
    v("color", color);
    v("alignment", alignment);
    v("verticalAlignment", verticalAlignment);
    v("boxSize", boxSize);
    v("wrap", wrap);
    v("lineSpacing", lineSpacing);
    v("font", font);
    RendererFields(v);
}

Font* WorldText::UsedFont() const { return font ? font.get() : engine().Module<SceneRenderer>().DefaultFont(); }

namespace {
// The text's box in layout pixels at `style.size` pixels per em.
Vec2 LayoutBox(Font& font, const std::string& text, const TextStyle& style, Vec2 boxUnits, float fontSize) {
    // Needs a positive fontSize, which the callers check. At 64 pixels per em and a font size of 2
    // units, one unit is 32 pixels.
    const float perUnit = style.size / fontSize;
    const Vec2 given = boxUnits * perUnit;
    if (given.x > 0 && given.y > 0) return given;
    // Measures just the sides left unset. Without a given width the limit is so large that it does
    // not constrain a line.
    const Vec2 measured = font.Measure(text, style, given.x > 0 ? given.x : 1e9f);
    return {given.x > 0 ? given.x : measured.x, given.y > 0 ? given.y : measured.y};
}

TextStyle StyleOf(const WorldText& t, float size) {
    TextStyle style;
    style.size = size;
    style.color = t.color;
    style.align = t.alignment;
    style.verticalAlign = t.verticalAlignment;
    // Wrapping needs a width to wrap at, so it is off when the box has none.
    style.wrap = t.wrap && t.boxSize.x > 0;
    style.lineSpacing = t.lineSpacing;
    return style;
}
}  // namespace

Vec2 WorldText::BoxSize() const {
    Font* f = UsedFont();
    // With nothing to measure, the box is the one that was set, and negative sides count as 0.
    if (!f || text.empty() || !(fontSize > 0)) return {std::max(boxSize.x, 0.0f), std::max(boxSize.y, 0.0f)};
    return LayoutBox(*f, text, StyleOf(*this, kMeasureSize), boxSize, fontSize) * (fontSize / kMeasureSize);
}

DrawExtent WorldText::WorldExtent(Bounds& out) const {
    if (text.empty() || !(fontSize > 0)) return DrawExtent::None;
    const Vec2 half = BoxSize() * 0.5f;
    const Mat4& m = transform().localToWorld();
    const Vec3 first = m.MultiplyPoint(Vec3{-half.x, -half.y, 0});
    Vec3 lo = first, hi = first;
    for (const Vec2 c : {Vec2{half.x, -half.y}, Vec2{-half.x, half.y}, half}) {
        const Vec3 p = m.MultiplyPoint(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    out = Bounds::FromMinMax(lo, hi);
    return DrawExtent::Bounded;
}

void WorldText::Draw(const DrawContext& context) {
    if (text.empty() || !(fontSize > 0)) return;
    Font* f = UsedFont();
    if (!f) return;
    const Mat4& placement = transform().localToWorld();
    // Pixels per em on screen: font size 0.5 at 100 pixels per unit and scale 2 gives 100. A
    // mirrored object has a negative scale, hence the absolute value.
    const float pixelSize = fontSize * context.pixelsPerUnit * std::fabs(transform().lossyScale().y);
    if (pixelSize < 0.5f) return;  // too small to see
    const TextStyle style = StyleOf(*this, BakedTextSize(pixelSize));
    const Vec2 box = LayoutBox(*f, text, style, boxSize, fontSize);

    auto& glyphs = context.glyphs;
    // The list belongs to the context and may still hold the glyphs of an earlier text.
    glyphs.clear();
    f->Layout(text, Rect{-box.x * 0.5f, -box.y * 0.5f, box.x, box.y}, style, glyphs);
    // Layout pixels (y down) to the object's units (y up), then on to the screen.
    const float unitsPerPixel = fontSize / style.size;
    Mat4 fromLayout;
    fromLayout.at(0, 0) = unitsPerPixel;
    fromLayout.at(1, 1) = -unitsPerPixel;
    const Mat4 toScreen = context.worldToScreen * (placement * fromLayout);
    const auto place = [&](float x, float y) { return toScreen.MultiplyPoint(Vec3{x, y, 0}).xy(); };
    for (const GlyphQuad& g : glyphs) {
        const Rect r = g.screen;
        context.list.AddQuad(g.page, g.uv,
                             {place(r.x, r.y), place(r.x + r.w, r.y), place(r.x + r.w, r.y + r.h), place(r.x, r.y + r.h)},
                             color, context.key);
    }
}

}  // namespace engine
