/*
 * Measures text for layout and draws it as glyph quads. Layout asks for a preferred width and then
 * for the height at a given width; painting picks a size that fits the rectangle, lays the glyphs
 * out at a size suited to the screen and maps them back through a matrix. Measuring, fitting and
 * glyph layout each keep their last result with the inputs that produced it, so unchanged text
 * costs only comparisons. A new input to one of these steps must join its comparison, or stale
 * results will be returned.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/content/Fields.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/WorldText.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(Text);

namespace {
constexpr float kNoWrap = 1e9f;
constexpr int kFitSteps = 10;  // halvings between the smallest and the authored size
}  // namespace

void Text::Fields(FieldVisitor& v) {
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("wrap", wrap);
    v("bestFit", bestFit);
    v("minFontSize", minFontSize);
    v("lineSpacing", lineSpacing);
    v("fontStyle", fontStyle);
    VisualFields(v);
}

Font* Text::UsedFont() { return font ? font.get() : engine().Module<SceneRenderer>().DefaultFont(); }

TextStyle Text::StyleAt(float size) const {
    static constexpr HAlign kH[3] = {HAlign::Left, HAlign::Center, HAlign::Right};
    static constexpr VAlign kV[3] = {VAlign::Top, VAlign::Middle, VAlign::Bottom};
    // The alignment counts row by row from the top left: 5 gives 5 % 3 = 2, right, and 5 / 3 = 1,
    // middle. The clamp keeps a value out of range from indexing past the tables.
    const int a = std::clamp(static_cast<int>(alignment), 0, 8);
    TextStyle s;
    s.size = size;
    s.color = color;
    s.align = kH[a % 3];
    s.verticalAlign = kV[a / 3];
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    return s;
}

Vec2 Text::Measure(Font& f, float size, float width) {
    const bool wrapped = wrap && width > 0;
    // Layout asks for the unwrapped width and the wrapped height in turn; with a slot for each,
    // the two don't push each other out.
    MeasureCache& c = wrapped ? wrapped_ : unwrapped_;
    // Unwrapped results don't depend on the width, so they share the key -1.
    const float w = wrapped ? width : -1;
    if (c.font == &f && c.size == size && c.width == w && c.lineSpacing == lineSpacing && c.wrap == wrapped &&
        c.text == text)
        return c.extent;
    TextStyle style = StyleAt(size);
    style.wrap = wrapped;
    c.extent = f.Measure(text, style, wrapped ? width : kNoWrap);
    c.text = text;
    c.size = size;
    c.width = w;
    c.lineSpacing = lineSpacing;
    c.wrap = wrapped;
    c.font = &f;
    return c.extent;
}

float Text::PreferredSize(int axis, float otherSize) {
    Font* f = UsedFont();
    if (!f || text.empty() || !(fontSize > 0)) return 0;
    // The width is that of the unwrapped text, while the height is taken at the width already
    // given, which is why widths have to be settled first.
    return axis == 0 ? Measure(*f, fontSize, 0).x : Measure(*f, fontSize, otherSize).y;
}

// UiSystem skips layout while the recorded inputs stay the same, so a field that changes
// PreferredSize must be added here.
void Text::AddLayoutInputs(LayoutInputs& in) {
    in.Add(std::string_view(text));
    in.Add(static_cast<const void*>(font.get()));
    in.Add(fontSize);
    in.Add(wrap);
    in.Add(lineSpacing);
    in.Add(static_cast<int>(fontStyle));
}

float Text::FittedSize(Vec2 box) {
    if (!bestFit) return fontSize;
    Font* f = UsedFont();
    if (!f || text.empty() || !(fontSize > 0)) return fontSize;
    FitCache& c = fit_;
    if (c.font == f && c.box == box && c.size == fontSize && c.minSize == minFontSize && c.lineSpacing == lineSpacing &&
        c.wrap == wrap && c.text == text)
        return c.fitted;
    const bool wrapped = wrap && box.x > 0;
    const auto fits = [&](float size) {
        TextStyle style = StyleAt(size);
        style.wrap = wrapped;
        const Vec2 e = f->Measure(text, style, wrapped ? box.x : kNoWrap);
        // Half a unit of slack keeps rounding in the measurement from shrinking text that fits.
        return e.x <= box.x + 0.5f && e.y <= box.y + 0.5f;
    };
    float lo = std::clamp(minFontSize, 1.0f, fontSize), hi = fontSize;
    float fitted = hi;
    if (!fits(hi)) {
        for (int i = 0; i < kFitSteps; ++i) {
            // `hi` is always a size that overflowed and `lo` one that fitted, or the untested
            // minimum. Ten halvings narrow a range of 10..40 to about 0.03.
            const float mid = (lo + hi) * 0.5f;
            (fits(mid) ? lo : hi) = mid;
        }
        fitted = lo;  // the smallest allowed size even if that still overflows
    }
    c.text = text;
    c.box = box;
    c.size = fontSize;
    c.minSize = minFontSize;
    c.lineSpacing = lineSpacing;
    c.wrap = wrap;
    c.font = f;
    c.fitted = fitted;
    return fitted;
}

const std::vector<GlyphQuad>& Text::LaidOut(Font& f, const TextStyle& style, Vec2 box) {
    // Colour is not part of the key, because Paint hands it over with each quad, so fading text
    // keeps its layout. The returned reference is to the cache itself and holds only until the
    // next call.
    GlyphCache& c = glyphs_;
    if (c.font == &f && c.size == style.size && c.box == box && c.lineSpacing == style.lineSpacing &&
        c.alignment == alignment && c.wrap == style.wrap && c.text == text)
        return c.glyphs;
    c.glyphs.clear();
    f.Layout(text, Rect{0, 0, box.x, box.y}, style, c.glyphs);
    c.text = text;
    c.size = style.size;
    c.lineSpacing = style.lineSpacing;
    c.box = box;
    c.alignment = alignment;
    c.wrap = style.wrap;
    c.font = &f;
    c.keep = font.get() == &f ? font : nullptr;
    return c.glyphs;
}

void Text::Paint(const UiPaint& p) {
    if (text.empty()) return;
    Color c = color;
    c.a *= p.alpha;
    if (c.a <= 0) return;
    Font* f = UsedFont();
    if (!f) return;
    const Rect r = p.rect;
    const float size = FittedSize({r.w, r.h});
    if (!(size > 0)) return;
    // Screen pixels per canvas unit along the object's own y axis (scale and canvas included).
    const Vec3 up = p.toScreen.MultiplyVector({0, 1, 0});
    const float pixelSize = size * std::sqrt(up.x * up.x + up.y * up.y);
    if (pixelSize < 0.5f) return;  // too small to see
    const float baked = BakedTextSize(pixelSize);
    // The box is scaled along with the size, so lines break as they would at the authored size.
    // With size 20 and a baked size of 32 this is 1.6, and a box 100 wide is laid out as 160.
    const float perUnit = baked / size;  // layout pixels per canvas unit

    TextStyle style = StyleAt(baked);
    style.wrap = wrap && r.w > 0;
    const std::vector<GlyphQuad>& glyphs = LaidOut(*f, style, {r.w * perUnit, r.h * perUnit});

    // Layout pixels (y down from the rectangle's top-left) to the object's space, then the screen.
    Mat4 fromLayout;
    fromLayout.at(0, 0) = 1 / perUnit;
    fromLayout.at(0, 3) = r.x;
    // The negative scale turns y over: layout y 0 lands on the rectangle's top edge, and r.h *
    // perUnit on its bottom edge.
    fromLayout.at(1, 1) = -1 / perUnit;
    fromLayout.at(1, 3) = r.y + r.h;
    const Mat4 m = p.toScreen * fromLayout;
    const auto place = [&](float x, float y) { return m.MultiplyPoint(Vec3{x, y, 0}).xy(); };
    // Bold: the same glyphs once more, a little to the right.
    const int passes = fontStyle == FontStyle::Bold ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        // The second pass is shifted by 4% of the size, 2 layout pixels at a baked size of 50.
        const float dx = static_cast<float>(pass) * baked * 0.04f;
        for (const GlyphQuad& g : glyphs) {
            const Rect s = g.screen;
            p.list.AddQuad(g.page, g.uv,
                           {place(s.x + dx, s.y), place(s.x + s.w + dx, s.y), place(s.x + s.w + dx, s.y + s.h),
                            place(s.x + dx, s.y + s.h)},
                           c, p.key);
        }
    }
}

}  // namespace engine
