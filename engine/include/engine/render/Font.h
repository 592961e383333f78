#pragma once
// A TrueType / OpenType font (TrueType or CFF outlines), read and rasterised by FreeType, which is
// made to meet damaged and hostile files. Glyphs are baked on first use, per pixel size, into atlas
// pages: white pixels whose alpha is the coverage, so the vertex colour tints them. Text is UTF-8;
// layout breaks lines at '\n' and, when wrapping, at spaces.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct FontFace;  // the file, FreeType's view of it and its kerning; in Font.cpp

// The bundled child-friendly font, unless SetDefaultFontPath chose another.
std::filesystem::path DefaultFontPath();
// An empty path goes back to the bundled font.
void SetDefaultFontPath(std::filesystem::path path);

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 32.0f;  // pixels per em
    Color color = Color::White();
    HAlign align = HAlign::Left;
    VAlign verticalAlign = VAlign::Top;
    bool wrap = false;         // break lines that would pass the box's width
    float lineSpacing = 1.0f;  // multiple of the font's own line height
};

// One glyph of laid-out text, in the pixels of the box it was laid out in.
struct GlyphQuad {
    Rect screen;
    Rect uv;
    const Texture* page = nullptr;
};

class Font {
public:
    // Glyphs are baked at most this large; larger text scales the baked glyph up.
    static constexpr int kMaxBakedSize = 256;
    static constexpr int kPageSide = 1024;

    // Failure (missing, not a file, not a font, damaged) gives nullptr and one error line.
    static std::shared_ptr<Font> Load(const std::filesystem::path& path);
    static std::shared_ptr<Font> LoadMemory(std::vector<uint8_t> bytes, std::string name);
    // The font at `path`; when it cannot be read (one error line), the first installed fallback
    // font that can, so that text still shows. Nullptr only when none can.
    static std::shared_ptr<Font> LoadOrFallback(const std::filesystem::path& path);
    static const std::vector<std::filesystem::path>& FallbackPaths();

    Font(std::unique_ptr<FontFace> face, std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return name_; }

    // The extent of the text without wrapping: the widest line, and the line count times the
    // line height.
    Vec2 Measure(std::string_view text, float size) const;
    // The same, laid out as `style` would be in a box `wrapWidth` wide.
    Vec2 Measure(std::string_view text, const TextStyle& style, float wrapWidth) const;
    float LineHeight(float size) const;  // baseline to baseline at line spacing 1
    float Ascent(float size) const;      // baseline below the top of a line

    // Lays the text out in `box` (screen pixels, y down), appending a quad per visible glyph to
    // `out`, and bakes the glyphs it has not met yet. Returns the extent of the laid-out text.
    Vec2 Layout(std::string_view text, Rect box, const TextStyle& style, std::vector<GlyphQuad>& out);

    // The atlas pages baked so far; glyphs never move once baked, so quads stay valid.
    std::span<const std::shared_ptr<Texture>> Pages() const { return pages_; }

private:
    struct Metrics {
        int glyph = 0;
        float advance = 0;  // font units
    };
    struct Baked {
        const Texture* page = nullptr;
        PixelRect rect;      // in the page
        float xOffset = 0;   // from the pen position, baked pixels
        float yOffset = 0;   // from the baseline, baked pixels, y down
    };
    struct Line {
        std::size_t begin = 0, end = 0;  // bytes of this line's glyphs
        std::size_t next = 0;            // where the following line starts
        float width = 0;                 // pixels, trailing spaces left out
    };

    Metrics LookUp(char32_t codepoint) const;
    Metrics MetricsOf(char32_t codepoint) const;
    float Kerning(int previousGlyph, int glyph) const;  // font units
    float Scale(float size) const;                      // font units to pixels
    Line NextLine(std::string_view text, std::size_t begin, float size, float wrapWidth) const;
    const Baked& Bake(const Metrics& metrics, int bakedSize);

    std::unique_ptr<FontFace> face_;
    std::string name_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // font units
    float unitsPerEmScale_ = 0;                     // font units to pixels at size 1
    Metrics latin1_[256];                           // what nearly every string uses, looked up once

    std::unordered_map<uint64_t, Baked> baked_;  // key: baked size << 32 | glyph index
    std::vector<std::shared_ptr<Texture>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;  // packing position in the newest page
};

}  // namespace engine
