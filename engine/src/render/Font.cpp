#include "engine/render/Font.h"

#include "engine/platform/SafeFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <system_error>

#include "OpenTypeKerning.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace engine {
namespace {

constexpr const char* kBundledFontPath = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";
constexpr char32_t kReplacement = 0xFFFD;

std::filesystem::path& DefaultFontOverride() {
    static std::filesystem::path path;
    return path;
}

TOBBI_STATIC_RESET(DefaultFontPath, [] { DefaultFontOverride().clear(); });

// One code point from UTF-8 at `pos`, moving `pos` past it. A broken sequence gives U+FFFD and
// skips a single byte, so the rest of the text still shows.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++pos;
        return kReplacement;
    }
    if (pos + length > s.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return cp;
}

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t'; }

// Glyphs keep the shapes the designer drew: no hinting (which would run the font's own programs),
// and outlines only, never a bitmap strike of some other size.
constexpr FT_Int32 kOutlineLoad = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// Printable ASCII: a font whose outlines for these cannot be read is taken as damaged, so that the
// caller can turn to another one rather than show text with holes.
constexpr char32_t kProbeFirst = 0x21, kProbeLast = 0x7E;

// FreeType's own words for its errors; the library keeps them out of its build to stay small.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST }
constexpr struct {
    int code;
    const char* text;
} kFreeTypeErrors[] =
#include FT_ERRORS_H
    ;

std::string FreeTypeError(FT_Error error) {
    for (const auto& known : kFreeTypeErrors)
        if (known.code == error) return known.text;
    return "FreeType error " + std::to_string(error);
}

// The file's bytes, through the engine's one safe reader: a folder, a device, a pipe or a file too
// large give false and the reason, never an exception or a wait.
bool ReadFontFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes, std::string& why) {
    FileRead read = ReadRegularFile(path, kMaxMediaFileBytes);
    if (!read.ok()) {
        why = read.error;
        return false;
    }
    bytes.assign(read.bytes.begin(), read.bytes.end());
    return true;
}

constexpr const char* kFallbackFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

}  // namespace

std::filesystem::path DefaultFontPath() {
    const auto& chosen = DefaultFontOverride();
    return chosen.empty() ? std::filesystem::path(kBundledFontPath) : chosen;
}

void SetDefaultFontPath(std::filesystem::path path) { DefaultFontOverride() = std::move(path); }

struct FontFace {
    std::vector<uint8_t> bytes;  // FreeType reads straight from them
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::unique_ptr<OpenTypeKerning> kerning;  // from the GPOS table; without one, the kern table
    int pixelSize = 0;                         // what FreeType is set to draw at
    bool reportedGlyphFailure = false;

    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// The reason FreeType cannot draw text with this face, or "" when it can.
std::string FaceProblem(FT_Face face) {
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return "has no outlines to draw";
    if (!face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE) return "has no Unicode character map";
    if (face->ascender - face->descender <= 0) return "has no line height";
    for (char32_t cp = kProbeFirst; cp <= kProbeLast; ++cp) {
        const FT_UInt glyph = FT_Get_Char_Index(face, cp);
        if (glyph == 0) continue;
        if (const FT_Error error = FT_Load_Glyph(face, glyph, kOutlineLoad | FT_LOAD_NO_SCALE))
            return "is damaged: the outline of '" + std::string(1, static_cast<char>(cp)) + "' cannot be read (" +
                   FreeTypeError(error) + ")";
    }
    return "";
}

// The GPOS table's pair kerning, when the font has the table.
std::unique_ptr<OpenTypeKerning> ReadKerning(FT_Face face, const std::string& name) {
    FT_ULong length = 0;
    if (!FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, nullptr, &length) != 0 || length == 0)
        return nullptr;
    std::vector<uint8_t> table(length);
    if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, table.data(), &length) != 0) return nullptr;
    auto kerning = std::make_unique<OpenTypeKerning>(std::move(table));
    if (kerning->Damaged()) log::Error("Font: " + name + " has a damaged kerning table (GPOS); it is left out");
    if (kerning->Empty()) return nullptr;
    return kerning;
}

// FreeType's slot with the glyph's coverage at that pixel size, valid until the next call; null
// (said once per font) when the glyph cannot be drawn.
FT_GlyphSlot Render(FontFace& font, const std::string& name, int glyph, int pixelSize) {
    const FT_Face face = font.face;
    FT_Error error = 0;
    if (font.pixelSize != pixelSize) {
        error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        font.pixelSize = error ? 0 : pixelSize;
    }
    if (!error) error = FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), kOutlineLoad | FT_LOAD_RENDER);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (!error && (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays != 256)) error = FT_Err_Invalid_Pixel_Size;
    if (!error) return face->glyph;
    // Once per font: one broken glyph in a long text would otherwise fill the log.
    if (!font.reportedGlyphFailure) {
        log::Warning("Font: " + name + ": glyph " + std::to_string(glyph) + " cannot be drawn (" +
                     FreeTypeError(error) + "); such glyphs stay blank");
        font.reportedGlyphFailure = true;
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadFontFile(path, bytes, why)) {
        log::Error("Font: " + path.string() + " " + why);
        return nullptr;
    }
    return LoadMemory(std::move(bytes), path.string());
}

std::shared_ptr<Font> Font::LoadMemory(std::vector<uint8_t> bytes, std::string name) {
    auto face = std::make_unique<FontFace>();
    face->bytes = std::move(bytes);
    if (const FT_Error error = FT_Init_FreeType(&face->library)) {
        log::Error("Font: cannot start FreeType for " + name + " (" + FreeTypeError(error) + ")");
        return nullptr;
    }
    const FT_Error error = FT_New_Memory_Face(face->library, face->bytes.data(),
                                              static_cast<FT_Long>(face->bytes.size()), 0, &face->face);
    if (error) {
        log::Error("Font: " + name + " is not a font, or is damaged (" + FreeTypeError(error) + ")");
        return nullptr;
    }
    if (const std::string problem = FaceProblem(face->face); !problem.empty()) {
        log::Error("Font: " + name + " " + problem);
        return nullptr;
    }
    face->kerning = ReadKerning(face->face, name);
    return std::make_shared<Font>(std::move(face), std::move(name));
}

const std::vector<std::filesystem::path>& Font::FallbackPaths() {
    static const std::vector<std::filesystem::path> paths(std::begin(kFallbackFontPaths), std::end(kFallbackFontPaths));
    return paths;
}

std::shared_ptr<Font> Font::LoadOrFallback(const std::filesystem::path& path) {
    if (auto font = Load(path)) return font;
    // The error line above is the one that matters; a missing fallback is not news.
    for (const std::filesystem::path& fallback : FallbackPaths()) {
        std::error_code error;
        if (fallback == path || !std::filesystem::is_regular_file(fallback, error)) continue;
        if (auto font = Load(fallback)) {
            log::Warning("Font: drawing text with " + fallback.string() + " instead of " + path.string());
            return font;
        }
    }
    return nullptr;
}

Font::Font(std::unique_ptr<FontFace> face, std::string name) : face_(std::move(face)), name_(std::move(name)) {
    const FT_Face f = face_->face;
    ascent_ = static_cast<float>(f->ascender);
    descent_ = static_cast<float>(f->descender);
    lineGap_ = static_cast<float>(f->height - (f->ascender - f->descender));
    unitsPerEmScale_ = 1.0f / static_cast<float>(f->units_per_EM);
    for (char32_t cp = 0; cp < 256; ++cp) latin1_[cp] = LookUp(cp);
}

Font::~Font() = default;

Font::Metrics Font::LookUp(char32_t codepoint) const {
    Metrics m;
    // FreeType gives 0 (the missing glyph) for anything the font lacks or for an index past its glyphs.
    m.glyph = static_cast<int>(FT_Get_Char_Index(face_->face, codepoint));
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face_->face, static_cast<FT_UInt>(m.glyph), kOutlineLoad | FT_LOAD_NO_SCALE, &advance) == 0)
        m.advance = static_cast<float>(advance);
    return m;
}

Font::Metrics Font::MetricsOf(char32_t codepoint) const {
    return codepoint < 256 ? latin1_[codepoint] : LookUp(codepoint);
}

float Font::Kerning(int previousGlyph, int glyph) const {
    if (previousGlyph < 0) return 0;
    if (face_->kerning) return static_cast<float>(face_->kerning->Adjustment(previousGlyph, glyph));
    if (!FT_HAS_KERNING(face_->face)) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(face_->face, static_cast<FT_UInt>(previousGlyph), static_cast<FT_UInt>(glyph),
                       FT_KERNING_UNSCALED, &delta) != 0)
        return 0;
    return static_cast<float>(delta.x);
}

float Font::Scale(float size) const { return unitsPerEmScale_ * size; }
float Font::LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * Scale(size); }
float Font::Ascent(float size) const { return ascent_ * Scale(size); }

Font::Line Font::NextLine(std::string_view text, std::size_t begin, float size, float wrapWidth) const {
    const float scale = Scale(size);
    const bool wrap = wrapWidth > 0;
    float pen = 0, visible = 0;
    int previous = -1;
    bool canBreak = false, afterSpace = false;
    Line atBreak;  // the line as it would be if broken at the last run of spaces
    std::size_t pos = begin;
    while (pos < text.size()) {
        const std::size_t at = pos;
        const char32_t cp = DecodeUtf8(text, pos);
        if (cp == '\n') return {begin, at, pos, visible};
        if (cp == '\r') continue;
        const Metrics m = MetricsOf(IsSpace(cp) ? U' ' : cp);
        const float step = (Kerning(previous, m.glyph) + m.advance) * scale;
        if (IsSpace(cp)) {
            if (afterSpace)
                atBreak.next = pos;  // the whole run of spaces goes at the break
            else
                atBreak = {begin, at, pos, visible};
            canBreak = true;
        } else if (wrap && pen + step > wrapWidth && at > begin) {
            if (canBreak) return atBreak;
            return {begin, at, at, visible};  // one word wider than the box: break inside it
        }
        pen += step;
        afterSpace = IsSpace(cp);
        if (!afterSpace) visible = pen;
        previous = m.glyph;
    }
    return {begin, text.size(), text.size(), visible};
}

Vec2 Font::Measure(std::string_view text, float size) const {
    TextStyle style;
    style.size = size;
    return Measure(text, style, 0);
}

Vec2 Font::Measure(std::string_view text, const TextStyle& style, float wrapWidth) const {
    if (text.empty() || !(style.size > 0)) return {};
    const float wrap = style.wrap ? wrapWidth : 0;
    float width = 0;
    int lines = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const Line line = NextLine(text, pos, style.size, wrap);
        width = std::max(width, line.width);
        ++lines;
        pos = line.next;
    }
    return {width, lines * LineHeight(style.size) * style.lineSpacing};
}

Vec2 Font::Layout(std::string_view text, Rect box, const TextStyle& style, std::vector<GlyphQuad>& out) {
    const Vec2 extent = Measure(text, style, box.w);
    if (extent.y <= 0) return extent;
    const float size = style.size;
    const float wrap = style.wrap ? box.w : 0;
    const float scale = Scale(size);
    const float lineHeight = LineHeight(size) * style.lineSpacing;
    const int bakedSize = std::clamp(static_cast<int>(std::lround(size)), 1, kMaxBakedSize);
    const float k = size / static_cast<float>(bakedSize);  // baked pixels to drawn pixels

    float top = box.y;
    if (style.verticalAlign == VAlign::Middle) top += (box.h - extent.y) * 0.5f;
    if (style.verticalAlign == VAlign::Bottom) top += box.h - extent.y;

    int lineIndex = 0;
    for (std::size_t pos = 0; pos < text.size(); ++lineIndex) {
        const Line line = NextLine(text, pos, size, wrap);
        pos = line.next;
        float pen = box.x;
        if (style.align == HAlign::Center) pen += (box.w - line.width) * 0.5f;
        if (style.align == HAlign::Right) pen += box.w - line.width;
        // Whole-pixel baselines and pens keep the baked glyphs crisp.
        const float baseline = std::round(top + lineIndex * lineHeight + Ascent(size));
        int previous = -1;
        for (std::size_t at = line.begin; at < line.end;) {
            const char32_t cp = DecodeUtf8(text, at);
            if (cp == '\r') continue;
            const Metrics m = MetricsOf(IsSpace(cp) ? U' ' : cp);
            pen += Kerning(previous, m.glyph) * scale;
            const Baked& glyph = Bake(m, bakedSize);
            if (glyph.page) {
                const float side = static_cast<float>(kPageSide);
                out.push_back({{std::round(pen) + glyph.xOffset * k, baseline + glyph.yOffset * k, glyph.rect.w * k,
                                glyph.rect.h * k},
                               {glyph.rect.x / side, glyph.rect.y / side, glyph.rect.w / side, glyph.rect.h / side},
                               glyph.page});
            }
            pen += m.advance * scale;
            previous = m.glyph;
        }
    }
    return extent;
}

const Font::Baked& Font::Bake(const Metrics& metrics, int bakedSize) {
    const uint64_t key = (static_cast<uint64_t>(bakedSize) << 32) | static_cast<uint32_t>(metrics.glyph);
    if (const auto found = baked_.find(key); found != baked_.end()) return found->second;

    const FT_GlyphSlot slot = Render(*face_, name_, metrics.glyph, bakedSize);
    const FT_Bitmap* bitmap = slot ? &slot->bitmap : nullptr;
    const int w = bitmap ? static_cast<int>(bitmap->width) : 0;
    const int h = bitmap ? static_cast<int>(bitmap->rows) : 0;
    Baked baked{nullptr, {}, slot ? static_cast<float>(slot->bitmap_left) : 0.0f,
                slot ? -static_cast<float>(slot->bitmap_top) : 0.0f};
    constexpr int kGap = 1;  // keeps linear filtering from picking up a neighbour
    if (w > 0 && h > 0 && w + 2 * kGap <= kPageSide && h + 2 * kGap <= kPageSide) {
        if (!pages_.empty() && shelfX_ + w + kGap > kPageSide) {
            shelfY_ += shelfHeight_ + kGap;
            shelfX_ = kGap;
            shelfHeight_ = 0;
        }
        if (pages_.empty() || shelfY_ + h + kGap > kPageSide) {
            auto page = Texture::Create(kPageSide, kPageSide, {255, 255, 255, 0});
            page->SetName(name_ + " glyphs " + std::to_string(pages_.size()));
            pages_.push_back(std::move(page));
            shelfX_ = shelfY_ = kGap;
            shelfHeight_ = 0;
        }
        Texture& page = *pages_.back();
        const auto pixels = page.Pixels();
        for (int row = 0; row < h; ++row) {
            // A negative pitch means the rows are stored bottom-up.
            const unsigned char* source = bitmap->buffer + static_cast<std::ptrdiff_t>(row) * bitmap->pitch;
            if (bitmap->pitch < 0) source -= static_cast<std::ptrdiff_t>(h - 1) * bitmap->pitch;
            for (int col = 0; col < w; ++col)
                pixels[(static_cast<std::size_t>(shelfY_ + row) * kPageSide + shelfX_ + col) * 4 + 3] = source[col];
        }
        baked.page = &page;
        baked.rect = {shelfX_, shelfY_, w, h};
        page.MarkDirty(baked.rect);
        shelfX_ += w + kGap;
        shelfHeight_ = std::max(shelfHeight_, h);
    }
    return baked_.emplace(key, baked).first->second;
}

}  // namespace engine
