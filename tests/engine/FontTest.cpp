// Damaged fonts: each says so in one error line and text still shows, with an installed fallback
// font or, when a damaged part can be left out, with the font itself. The damaged files are made
// here from the installed bundled font, by the changes that once crashed the reader.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/backend/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/WorldText.h"

namespace font_test {

using namespace engine;

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Where a table of an OpenType file starts, from its table directory.
std::optional<std::size_t> TableOffset(const std::vector<uint8_t>& font, const char* tag) {
    const auto u32 = [&](std::size_t at) {
        return std::size_t{font[at]} << 24 | std::size_t{font[at + 1]} << 16 | std::size_t{font[at + 2]} << 8 | font[at + 3];
    };
    const std::size_t tables = std::size_t{font[4]} << 8 | font[5];
    for (std::size_t i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i)
        if (std::memcmp(&font[12 + 16 * i], tag, 4) == 0) return u32(12 + 16 * i + 8);
    return std::nullopt;
}

int ErrorCount(const std::vector<LogLine>& logs) {
    return static_cast<int>(std::ranges::count(logs, LogLevel::Error, &LogLine::level));
}

int CountQuads(Font& font, const std::string& text) {
    std::vector<GlyphQuad> quads;
    TextStyle style;
    style.size = 40;
    style.wrap = true;
    font.Layout(text, {0, 0, 400, 400}, style, quads);
    return static_cast<int>(quads.size());
}

// One byte of the bundled font changed, by table and offset in it; each crashed the old reader.
struct ByteChange {
    const char* table;
    std::size_t offset;
    uint8_t value;
};

class DamagedFontTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        std::filesystem::create_directories(dataDir);
        bundled = ReadAll(DefaultFontPath());
        ASSERT_GT(bundled.size(), 20000u) << "the bundled font " << DefaultFontPath() << " (package fonts-comic-neue)";
    }
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path path = dataDir / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    std::vector<uint8_t> Changed(const ByteChange& change) {
        std::vector<uint8_t> bytes = bundled;
        const std::optional<std::size_t> table = TableOffset(bytes, change.table);
        EXPECT_TRUE(table && *table + change.offset < bytes.size()) << change.table;
        if (table && *table + change.offset < bytes.size()) bytes[*table + change.offset] = change.value;
        return bytes;
    }

    void TearDown() override {
        TestWorld::TearDown();
        renderer.reset();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }

    std::vector<uint8_t> bundled;
    std::unique_ptr<Renderer> renderer;  // for the tests that draw
};

const std::string kAllText = [] {
    std::string text;
    for (char c = ' '; c < '~'; ++c) text += c;
    return text + "\xC3\x84\xC3\xA9\xC3\x9F \xE2\x82\xAC";
}();

TEST_F(DamagedFontTest, UnreadableFontGivesOneErrorAndTheFallbackDrawsTheText) {
    struct Case {
        const char* what;
        std::filesystem::path path;
    };
    std::filesystem::create_directories(dataDir / "fonts.ttf");
    const Case cases[] = {
        {"truncated", Write("truncated.otf", std::vector<uint8_t>(bundled.begin(), bundled.begin() + bundled.size() / 3))},
        // The offset size of the CFF name index: the old reader asserted and aborted the program.
        {"CFF index offset size", Write("cff.otf", Changed({"CFF ", 6, 9}))},
        {"a directory", dataDir / "fonts.ttf"},
        {"missing", dataDir / "absent.otf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        const auto font = Font::LoadOrFallback(c.path);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(ErrorCount(logs), 1);
        ASSERT_FALSE(logs.empty());
        EXPECT_NE(logs.front().text.find(c.path.string()), std::string::npos) << logs.front().text;
        EXPECT_EQ(font->Name(), Font::FallbackPaths().front().string());
        EXPECT_GT(CountQuads(*font, "Hello"), 4);
    }
}

TEST_F(DamagedFontTest, DamageThatCanBeLeftOutKeepsTheFont) {
    const auto intact = Font::LoadMemory(bundled, "intact");
    ASSERT_NE(intact, nullptr);
    // The GPOS lookup list moved past the end of the file: the old reader read outside it when kerning.
    logs.clear();
    const auto noKerning = Font::LoadMemory(Changed({"GPOS", 8, 0xFF}), "gpos");
    ASSERT_NE(noKerning, nullptr);
    EXPECT_EQ(ErrorCount(logs), 1);
    EXPECT_TRUE(Logged("damaged kerning table"));
    EXPECT_LT(intact->Measure("AV", 40).x, intact->Measure("A", 40).x + intact->Measure("V", 40).x);
    EXPECT_FLOAT_EQ(noKerning->Measure("AV", 40).x, noKerning->Measure("A", 40).x + noKerning->Measure("V", 40).x);
    EXPECT_EQ(CountQuads(*noKerning, kAllText), CountQuads(*intact, kAllText));

    // A character map entry giving a glyph past the last one: the old reader read past the metrics.
    logs.clear();
    const auto strayGlyph = Font::LoadMemory(Changed({"cmap", 396, 159}), "cmap");
    ASSERT_NE(strayGlyph, nullptr);
    EXPECT_EQ(ErrorCount(logs), 0);
    EXPECT_GT(CountQuads(*strayGlyph, kAllText), 90);
}

// The program's own path to text: the default font, drawn through the scene renderer.
TEST_F(DamagedFontTest, WorldTextShowsWithTheFallbackWhenTheDefaultFontIsADirectory) {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    Screen::SetSize(320, 180);
    renderer = Renderer::Create({.headless = true, .width = 320, .height = 180});
    ASSERT_NE(renderer, nullptr);
    SceneRenderer& scene = E().Module<SceneRenderer>();
    scene.SetRenderer(renderer.get());
    scene.drawEveryFrame = false;
    SceneObject* cam = Make("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 0);

    std::filesystem::create_directories(dataDir / "font-folder");
    SetDefaultFontPath(dataDir / "font-folder");
    logs.clear();
    auto* text = Make("label")->AddComponent<WorldText>();
    text->text = "Hello";
    text->fontSize = 2;
    text->color = Color(1, 1, 1);
    ASSERT_TRUE(scene.DrawNow());
    const auto frame = renderer->ReadPixels();
    ASSERT_NE(frame, nullptr);
    int lit = 0;
    for (int y = 0; y < frame->Height(); ++y)
        for (int x = 0; x < frame->Width(); ++x) lit += frame->GetPixel(x, y).r > 128;
    EXPECT_GT(lit, 100);
    EXPECT_EQ(ErrorCount(logs), 1);
    EXPECT_TRUE(Logged("font-folder"));
    EXPECT_TRUE(Logged("instead of"));
    ASSERT_NE(scene.DefaultFont(), nullptr);
    EXPECT_EQ(scene.DefaultFont()->Name(), Font::FallbackPaths().front().string());
}

}  // namespace

}  // namespace font_test
