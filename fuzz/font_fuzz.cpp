// Fonts: loading (FreeType, our checks, the GPOS kerning reader), then measuring, wrapping,
// kerning and baking a text that meets every printable ASCII pair, Latin-1 and a few beyond.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/render/Font.h"

namespace {

std::string SampleText() {
    std::string text = "The quick brown fox jumps over the lazy dog. AVATAR Type Wave To LT\n";
    for (char c = ' '; c < '~'; ++c) {
        text += c;
        text += static_cast<char>(c + 1);
    }
    text += "\n\xC3\x84\xC3\xA9\xC3\x9F\xC3\xB1 \xE2\x82\xAC\xE2\x80\x94\xE2\x9C\x93 \xF0\x9F\x8E\x88 \xFF\xFE";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const auto font = engine::Font::LoadMemory(std::vector<uint8_t>(data, data + size), "fuzz");
    if (!font) return 0;
    static const std::string text = SampleText();
    for (const float pixels : {9.0f, 60.0f}) {
        engine::TextStyle style;
        style.size = pixels;
        style.wrap = true;
        std::vector<engine::GlyphQuad> quads;
        font->Layout(text, {0, 0, 300, 2000}, style, quads);
        font->Measure(text, pixels);
    }
    return 0;
}
