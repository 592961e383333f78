#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kBundledFontPath = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";
constexpr char32_t kReplacement = 0xFFFD;

std::filesystem::path& DefaultFontOverride() {
    static std::filesystem::path path;
    return path;
}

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

uint32_t ReadBigEndian(const std::vector<uint8_t>& b, std::size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + i];
    return v;
}

// stb reads table offsets without checking them, so a truncated or damaged file could make it read
// past the buffer. Every table a single font file names must lie inside the file.
bool TablesInsideFile(const std::vector<uint8_t>& bytes, int fontOffset) {
    const std::size_t base = static_cast<std::size_t>(fontOffset);
    if (base + 12 > bytes.size()) return false;
    const std::size_t tables = ReadBigEndian(bytes, base + 4, 2);
    if (base + 12 + tables * 16 > bytes.size()) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = base + 12 + i * 16;
        const uint64_t offset = ReadBigEndian(bytes, record + 8, 4);
        const uint64_t length = ReadBigEndian(bytes, record + 12, 4);
        if (offset + length > bytes.size()) return false;
    }
    return true;
}

}  // namespace

std::filesystem::path DefaultFontPath() {
    const auto& chosen = DefaultFontOverride();
    return chosen.empty() ? std::filesystem::path(kBundledFontPath) : chosen;
}

void SetDefaultFontPath(std::filesystem::path path) { DefaultFontOverride() = std::move(path); }

std::shared_ptr<Font> Font::Load(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        log::Error("Font: cannot open " + path.string());
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        log::Error("Font: cannot read " + path.string());
        return nullptr;
    }
    return LoadMemory(std::move(bytes), path.string());
}

std::shared_ptr<Font> Font::LoadMemory(std::vector<uint8_t> bytes, std::string name) {
    // stb needs at least a header to tell whether this is a font at all.
    const int offset = bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(bytes.data(), 0) : -1;
    if (offset < 0 || !TablesInsideFile(bytes, offset)) {
        log::Error("Font: " + name + " is not a TrueType or OpenType font, or is damaged");
        return nullptr;
    }
    auto info = std::make_unique<stbtt_fontinfo>();
    if (!stbtt_InitFont(info.get(), bytes.data(), offset)) {
        log::Error("Font: " + name + " lacks the tables needed to draw it");
        return nullptr;
    }
    return std::make_shared<Font>(std::move(bytes), std::move(name), std::move(info));
}

Font::Font(std::vector<uint8_t> bytes, std::string name, std::unique_ptr<stbtt_fontinfo> info)
    : bytes_(std::move(bytes)), name_(std::move(name)), info_(std::move(info)) {
    // The font info points into bytes_; moving a vector keeps its buffer, so that still holds.
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &lineGap);
    ascent_ = static_cast<float>(ascent);
    descent_ = static_cast<float>(descent);
    lineGap_ = static_cast<float>(lineGap);
    unitsPerEmScale_ = stbtt_ScaleForMappingEmToPixels(info_.get(), 1.0f);
    for (char32_t cp = 0; cp < 256; ++cp) {
        Metrics& m = latin1_[cp];
        m.glyph = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(cp));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(info_.get(), m.glyph, &advance, &bearing);
        m.advance = static_cast<float>(advance);
    }
}

Font::~Font() = default;

Font::Metrics Font::MetricsOf(char32_t codepoint) const {
    if (codepoint < 256) return latin1_[codepoint];
    Metrics m;
    m.glyph = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info_.get(), m.glyph, &advance, &bearing);
    m.advance = static_cast<float>(advance);
    return m;
}

float Font::Kerning(int previousGlyph, int glyph) const {
    if (previousGlyph < 0) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), previousGlyph, glyph));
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

    const float scale = Scale(static_cast<float>(bakedSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info_.get(), metrics.glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    Baked baked{nullptr, {}, static_cast<float>(x0), static_cast<float>(y0)};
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
        coverage_.resize(static_cast<std::size_t>(w) * h);
        stbtt_MakeGlyphBitmap(info_.get(), coverage_.data(), w, h, w, scale, scale, metrics.glyph);
        const auto pixels = page.Pixels();
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                pixels[(static_cast<std::size_t>(shelfY_ + row) * kPageSide + shelfX_ + col) * 4 + 3] =
                    coverage_[static_cast<std::size_t>(row) * w + col];
        baked.page = &page;
        baked.rect = {shelfX_, shelfY_, w, h};
        page.MarkDirty(baked.rect);
        shelfX_ += w + kGap;
        shelfHeight_ = std::max(shelfHeight_, h);
    }
    return baked_.emplace(key, baked).first->second;
}

}  // namespace engine
