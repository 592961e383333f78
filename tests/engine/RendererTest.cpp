// The 2D renderer and what feeds it: textures, sprites and atlases, fonts, the draw list, and
// frames drawn headless. Pixel checks pin SDL's software renderer, whose output is exact.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/core/Log.h"
#include "engine/backend/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace renderer_test {

namespace {

using namespace engine;

// Counts the error lines written while it lives.
class ErrorLines {
public:
    // Counting starts at construction, so a new object per case gives a new count. The listener
    // points at this object, and the destructor removes it before the counter goes away.
    ErrorLines() {
        token_ = log::AddListener([this](const LogLine& line) {
            if (line.level == LogLevel::Error) ++count_;
        });
    }
    ~ErrorLines() { log::RemoveListener(token_); }
    int Count() const { return count_; }

private:
    int token_ = 0;
    int count_ = 0;
};

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kYellow{255, 255, 0, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};

::testing::AssertionResult Near(Rgba8 actual, Rgba8 expected, int tolerance = 3) {
    // The limit is inclusive: with a tolerance of 3, a channel of 125 matches 128 and 124 does
    // not. Alpha is left out of the comparison, so checks on frames say nothing about it.
    const auto off = [&](uint8_t a, uint8_t e) { return std::abs(int(a) - int(e)) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", "
                                             << int(actual.b) << "), want (" << int(expected.r) << ", "
                                             << int(expected.g) << ", " << int(expected.b) << ")";
    return ::testing::AssertionSuccess();
}

// Every pixel different, alpha included, so a swapped channel or a shifted row shows.
std::shared_ptr<Texture> Pattern(int w, int h, int seed = 0) {
    // The values wrap at 256. With seed 0, pixel (1, 2) is (7, 26, 9, 252). Another seed shifts
    // the colours, which tells images apart when they are packed together.
    auto t = Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, {static_cast<uint8_t>(x * 7 + seed), static_cast<uint8_t>(y * 13 + seed),
                               static_cast<uint8_t>((x + y) * 3 + seed * 5), static_cast<uint8_t>(255 - x - y)});
    return t;
}

bool SamePixels(const Texture& a, const Texture& b) {
    // The sizes are compared first because equal bytes can belong to different shapes, such as 2 x
    // 8 and 4 x 4.
    return a.Width() == b.Width() && a.Height() == b.Height() && std::ranges::equal(a.Pixels(), b.Pixels());
}

// ---- textures ---------------------------------------------------------------------------------

TEST(TextureTest, PixelAccessOutsideTheTextureIsIgnored) {
    auto t = Texture::Create(8, 4, kBlue);
    EXPECT_TRUE(t->SetPixel(7, 3, kRed));
    EXPECT_EQ(t->GetPixel(7, 3), kRed);
    EXPECT_EQ(t->GetPixel(6, 3), kBlue);
    // One step past each edge, and a point far outside. In a row-by-row layout an unchecked (8, 0)
    // would land on (0, 1), and the blue fill would make such a read visible.
    for (const auto& [x, y] : {std::pair{-1, 0}, {8, 0}, {0, 4}, {0, -1}, {100000, 100000}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_FALSE(t->SetPixel(x, y, kRed));
        EXPECT_EQ(t->GetPixel(x, y), Rgba8{});
    }
}

TEST(TextureTest, PngRoundTripKeepsEveryPixel) {
    // Width and height differ and neither is a power of two, so swapped sides or padded rows would
    // not go unnoticed.
    const auto original = Pattern(37, 19);
    const auto png = original->EncodePng();
    ASSERT_FALSE(png.empty());
    const auto decoded = Texture::LoadPngMemory(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(SamePixels(*original, *decoded));

    const TempFolder dir("tobbi-renderer");
    const auto path = dir / "picture.png";
    ASSERT_TRUE(original->SavePng(path));
    const auto loaded = Texture::LoadPng(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SamePixels(*original, *loaded));
    // Saving over an existing file replaces it, and the temporary file is gone.
    ASSERT_TRUE(Pattern(5, 5, 9)->SavePng(path));
    // The old picture was 37 pixels wide, so 5 shows that the new one took its place.
    EXPECT_EQ(Texture::LoadPng(path)->Width(), 5);
    // A default-made directory iterator marks the end, so this counts the entries: only
    // picture.png may remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(TextureTest, BadInputGivesNothingAndOneErrorLine) {
    const auto png = Pattern(16, 16)->EncodePng();
    // Half of a real PNG still begins with a valid signature, so decoding starts and has to fail
    // later on.
    const std::vector<uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    const std::vector<uint8_t> garbage(300, 0x5A);
    const TempFolder dir("tobbi-renderer");

    struct Case {
        const char* what;
        std::function<bool()> failed;
    };
    // A 4 x 4 texture needs 4 * 4 * 4 = 64 bytes, so 60 is refused. Creating a 0 x 0 texture is
    // quiet, and the one error there comes from encoding it. A negative size gives an empty
    // texture, not null.
    const Case cases[] = {
        {"missing file", [&] { return Texture::LoadPng(dir / "nope.png") == nullptr; }},
        {"garbage bytes", [&] { return Texture::LoadPngMemory(garbage) == nullptr; }},
        {"no bytes", [&] { return Texture::LoadPngMemory({}) == nullptr; }},
        {"truncated png", [&] { return Texture::LoadPngMemory(truncated) == nullptr; }},
        {"pixels of the wrong size", [&] { return Texture::FromPixels(4, 4, std::vector<uint8_t>(60)) == nullptr; }},
        {"save into a missing folder", [&] { return !Pattern(4, 4)->SavePng(dir / "no" / "such.png"); }},
        {"encode an empty texture", [&] { return Texture::Create(0, 0)->EncodePng().empty(); }},
        {"negative size", [&] { return Texture::Create(-3, 5)->Width() == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so a failure reported twice on its way up shows as a count of
        // 2.
        ErrorLines errors;
        EXPECT_TRUE(c.failed());
        EXPECT_EQ(errors.Count(), 1);
    }
}

// ---- sprites and atlases ------------------------------------------------------------------------

TEST(SpriteTest, PivotPlacesTheSpriteAroundTheOrigin) {
    const auto texture = Texture::Create(256, 128);
    struct Case {
        Vec2 pivot;
        Rect bounds;
    };
    // 200x100 pixels at 100 per unit: 2 x 1 units.
    for (const Case& c : {Case{{0.5f, 0.5f}, {-1, -0.5f, 2, 1}}, Case{{0, 0}, {0, 0, 2, 1}},
                          Case{{1, 1}, {-2, -1, 2, 1}}, Case{{0.25f, 1}, {-0.5f, -1, 2, 1}}}) {
        // The rectangle starts at (28, 14), away from the corner, because its place in the texture
        // must not affect the bounds. They start at minus the pivot times the size: pivot (0.25,
        // 1) with 2 x 1 units gives (-0.5, -1).
        const auto sprite = Sprite::Create("s", texture, {28, 14, 200, 100}, c.pivot);
        EXPECT_EQ(sprite->SizeInUnits(), Vec2(2, 1));
        EXPECT_EQ(sprite->LocalBounds(), c.bounds);
    }
    // At 64 pixels per unit, 128 x 64 pixels are again 2 x 1 units. The texture coordinates are
    // fractions of the 256 x 128 sheet: 64/256 and 32/128 are 0.25, 128/256 and 64/128 are 0.5.
    const auto sprite = Sprite::Create("s", texture, {64, 32, 128, 64}, {0.5f, 0.5f}, 64);
    EXPECT_EQ(sprite->SizeInUnits(), Vec2(2, 1));
    EXPECT_EQ(sprite->UvRect(), (Rect{0.25f, 0.25f, 0.5f, 0.5f}));
}

TEST(SpriteTest, BadSpriteIsRepairedWithAnError) {
    ErrorLines errors;
    // The rectangle reaches to 15 on a texture of 10, so it is cut to the 5 x 5 pixels that exist.
    const auto outside = Sprite::Create("s", Texture::Create(10, 10), {5, 5, 10, 10});
    EXPECT_EQ(outside->rect, (PixelRect{5, 5, 5, 5}));
    // A scale of 0 would mean dividing by zero when pixels become units, so 100 takes its place.
    const auto noScale = Sprite::Create("s", Texture::Create(10, 10), {0, 0, 10, 10}, {0.5f, 0.5f}, 0);
    EXPECT_EQ(noScale->pixelsPerUnit, 100.0f);
    // Without a texture the caller still gets a sprite, one with nothing to show.
    const auto noTexture = Sprite::Whole("s", nullptr);
    EXPECT_TRUE(noTexture->rect.Empty());
    EXPECT_EQ(errors.Count(), 3);
}

TEST(SpriteAtlasTest, PackCopiesEveryImageIntoItsOwnRectangle) {
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> images;
    // Wide, tall, square and single-pixel images force the packer to fill uneven gaps. The index
    // doubles as the seed, so each image has its own colours.
    const int sizes[][2] = {{40, 10}, {8, 30}, {64, 64}, {1, 1}, {50, 22}, {33, 33}, {17, 60}};
    for (int i = 0; i < 7; ++i) images.emplace_back("img" + std::to_string(i), Pattern(sizes[i][0], sizes[i][1], i));

    const auto atlas = SpriteAtlas::Pack("things", images);
    ASSERT_EQ(atlas->Sprites().size(), images.size());
    const Texture& sheet = *atlas->GetTexture();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto& [name, image] = images[i];
        SCOPED_TRACE(name);
        const auto sprite = atlas->GetSprite(name);
        ASSERT_NE(sprite, nullptr);
        // Placement may follow another order, but the list keeps the order in which the images
        // were given.
        EXPECT_EQ(atlas->Sprites()[i], sprite);  // the caller's order
        EXPECT_EQ(sprite->texture.get(), &sheet);
        ASSERT_EQ(sprite->rect.w, image->Width());
        ASSERT_EQ(sprite->rect.h, image->Height());
        // Compares each pixel at its place in the sheet. The assertion is fatal, so a misplaced
        // image reports one pixel, not thousands.
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x)
                ASSERT_EQ(sheet.GetPixel(sprite->rect.x + x, sprite->rect.y + y), image->GetPixel(x, y));
        for (const auto& other : atlas->Sprites()) {
            if (other == sprite) continue;
            // Touching edges are fine; the shared area has to be empty.
            EXPECT_TRUE(PixelRect::Intersect(sprite->rect, other->rect).Empty()) << other->name;
        }
    }
    EXPECT_EQ(atlas->GetSprite("nothing"), nullptr);
}

TEST(SpriteAtlasTest, ImagesThatCannotBePackedAreLeftOutWithAnError) {
    ErrorLines errors;
    SpriteAtlas::PackOptions options;
    // 64 is too small for the image 100 pixels wide, while the others fit.
    options.maxSide = 64;
    const auto atlas = SpriteAtlas::Pack(
        "small",
        {{"ok", Pattern(10, 10)}, {"missing", nullptr}, {"ok", Pattern(4, 4)}, {"huge", Pattern(100, 10)},
         {"fine", Pattern(20, 20)}},
        options);
    // One error each for the null image, the second "ok" and the image that is too wide. The first
    // "ok" is kept, hence the width of 10 and not 4 below.
    EXPECT_EQ(errors.Count(), 3);
    ASSERT_EQ(atlas->Sprites().size(), 2u);
    EXPECT_EQ(atlas->GetSprite("ok")->rect.w, 10);
    EXPECT_NE(atlas->GetSprite("fine"), nullptr);
    EXPECT_LE(atlas->GetTexture()->Width(), 64);
}

// ---- fonts -------------------------------------------------------------------------------------

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Load(DefaultFontPath());
        // A fatal failure in SetUp keeps the test body from running, so the tests may use font
        // without checking it.
        ASSERT_NE(font, nullptr) << "the bundled font " << DefaultFontPath() << " (package fonts-comic-neue)";
    }
    // The extent of the quads a layout produced.
    static Rect Bounds(const std::vector<GlyphQuad>& quads) {
        // The limits start inside out so that the first quad sets all four. An empty list would
        // come back with a negative size.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& q : quads) {
            x0 = std::min(x0, q.screen.x);
            y0 = std::min(y0, q.screen.y);
            x1 = std::max(x1, q.screen.x + q.screen.w);
            y1 = std::max(y1, q.screen.y + q.screen.h);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Lines of text in a layout whose box starts at y = 0: glyph centres fall inside their line.
    static int Rows(const std::vector<GlyphQuad>& quads, float lineHeight) {
        // Each glyph's centre is turned into a line number. With a line height of 30, centres at
        // 12, 18 and 44 give 0, 0 and 1, which makes two rows.
        std::vector<int> rows;
        for (const auto& q : quads) rows.push_back(static_cast<int>(std::floor(q.screen.Center().y / lineHeight)));
        // unique drops only neighbouring repeats, so the numbers are sorted first. The range it
        // returns starts where the distinct values end.
        std::ranges::sort(rows);
        return static_cast<int>(std::ranges::unique(rows).begin() - rows.begin());
    }
    std::shared_ptr<Font> font;
};

TEST_F(FontTest, MeasureGrowsWithTextAndLines) {
    const Vec2 hello = font->Measure("Hello", 32);
    EXPECT_GT(hello.x, 40);
    EXPECT_FLOAT_EQ(hello.y, font->LineHeight(32));
    EXPECT_GT(font->Measure("Hello there", 32).x, hello.x);
    // A pixel of slack, since widths need not scale exactly from one size to the other.
    EXPECT_NEAR(font->Measure("Hello", 64).x, hello.x * 2, 1.0f);
    const Vec2 two = font->Measure("Hello\nHi", 32);
    // The width of several lines is that of the widest, here the first.
    EXPECT_FLOAT_EQ(two.x, hello.x);
    EXPECT_FLOAT_EQ(two.y, 2 * font->LineHeight(32));
    // Empty text has no height either, not the height of one line.
    EXPECT_EQ(font->Measure("", 32), Vec2());
    EXPECT_FLOAT_EQ(font->Measure("Hello   ", 32).x, hello.x);  // trailing spaces take no room
}

TEST_F(FontTest, WrappedTextStaysInsideItsBox) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    TextStyle style;
    style.size = 24;
    style.wrap = true;
    const Rect box{10, 0, 120, 400};
    std::vector<GlyphQuad> quads;
    const Vec2 extent = font->Layout(text, box, style, quads);
    ASSERT_FALSE(quads.empty());
    // Some glyphs (a 'j') reach a little past their pen position; that is how they are drawn.
    const Rect b = Bounds(quads);
    EXPECT_GE(b.x, box.x - 4);
    EXPECT_LE(b.x + b.w, box.x + box.w + 4);
    const int lines = Rows(quads, font->LineHeight(24));
    EXPECT_GE(lines, 3);
    // Ties the reported height to the quads that were really produced, so the two cannot drift
    // apart.
    EXPECT_FLOAT_EQ(extent.y, lines * font->LineHeight(24));
    // Measuring with the same style and width has to break the lines in the same places as the
    // layout.
    EXPECT_EQ(extent, font->Measure(text, style, box.w));

    // Lines break between words: "wonderful" does not fit after "Hi", so it moves down whole.
    const float longWord = font->Measure("wonderful", 24).x;
    // The box holds "wonderful" with 4 pixels to spare, which is too little for "Hi " in front of
    // it. The result is as wide as the long word, because the space left at the end of the first
    // line is not counted.
    const Vec2 twoWords = font->Measure("Hi wonderful", style, longWord + 4);
    EXPECT_FLOAT_EQ(twoWords.x, longWord);
    EXPECT_FLOAT_EQ(twoWords.y, 2 * font->LineHeight(24));

    // A word longer than the box is broken inside, not allowed to run out.
    quads.clear();
    font->Layout("Supercalifragilistic", {0, 0, 60, 400}, style, quads);
    // The box is 60 wide, plus the 4 pixels a glyph may reach over.
    EXPECT_LE(Bounds(quads).x + Bounds(quads).w, 64);

    style.wrap = false;
    quads.clear();
    font->Layout(text, box, style, quads);
    // Without wrapping the same text stays on one row and may leave the box.
    EXPECT_EQ(Rows(quads, font->LineHeight(24)), 1);
    EXPECT_GT(Bounds(quads).w, box.w);
}

TEST_F(FontTest, AlignmentPlacesTextInTheBox) {
    const Rect box{100, 50, 300, 200};
    TextStyle style;
    style.size = 30;
    // The expected places are derived from the measured size, not written as pixels, so they
    // follow the font. For right alignment the text starts at 100 + 300 - width.
    const float width = font->Measure("Wide", 30).x;
    struct Case {
        HAlign h;
        VAlign v;
        float left, top;  // where the text's box starts
    };
    const float height = font->LineHeight(30);
    for (const Case& c : {Case{HAlign::Left, VAlign::Top, box.x, box.y},
                          Case{HAlign::Center, VAlign::Middle, box.x + (box.w - width) / 2, box.y + (box.h - height) / 2},
                          Case{HAlign::Right, VAlign::Bottom, box.x + box.w - width, box.y + box.h - height}}) {
        SCOPED_TRACE(static_cast<int>(c.h));
        style.align = c.h;
        style.verticalAlign = c.v;
        std::vector<GlyphQuad> quads;
        font->Layout("Wide", box, style, quads);
        const Rect b = Bounds(quads);
        // A glyph's ink seldom starts exactly at its pen position, so the sides get 4 pixels of
        // slack. Vertically the ink has to stay within the line, give or take one.
        EXPECT_NEAR(b.x, c.left, 4);
        EXPECT_NEAR(b.x + b.w, c.left + width, 4);
        EXPECT_GE(b.y, c.top - 1);
        EXPECT_LE(b.y + b.h, c.top + height + 1);
    }
}

TEST_F(FontTest, Latin1AndBrokenUtf8StillLayOut) {
    std::vector<GlyphQuad> quads;
    font->Layout("\xC3\x84 \xC3\xA9 \xC3\x9F", {0, 0, 500, 100}, {}, quads);  // Ä é ß
    // The two spaces move the pen but produce no quads.
    EXPECT_EQ(quads.size(), 3u);
    quads.clear();
    // The literal is split so that the hex escape ends before "ab", whose letters are hex digits
    // too. The text ends with two bytes of a three-byte sequence.
    font->Layout("\xFF\xFE" "ab\xE2\x82", {0, 0, 500, 100}, {}, quads);
    // The letters a and b have to come out. How the bad bytes are drawn, if they are, is left
    // open.
    EXPECT_GE(quads.size(), 2u);
    ASSERT_FALSE(font->Pages().empty());
    EXPECT_FALSE(font->Pages()[0]->DirtyRect().Empty());  // baked glyphs wait for upload
}

TEST(FontLoadTest, BadFontFilesGiveNothingAndAnError) {
    std::ifstream file(DefaultFontPath(), std::ios::binary);
    // The extra parentheses around the first argument stop the line from being read as the
    // declaration of a function.
    const std::vector<uint8_t> real((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Shows that the font was really read, and that its first 1000 bytes are a true cut.
    ASSERT_GT(real.size(), 2000u);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"empty", {}},
                          {"garbage", std::vector<uint8_t>(500, 0x33)},
                          {"truncated", std::vector<uint8_t>(real.begin(), real.begin() + 1000)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorLines errors;
        EXPECT_EQ(Font::LoadMemory(c.bytes, c.what), nullptr);
        EXPECT_EQ(errors.Count(), 1);
    }
    ErrorLines errors;
    EXPECT_EQ(Font::Load("/no/such/font.ttf"), nullptr);
    EXPECT_EQ(errors.Count(), 1);
}

// ---- draw list ---------------------------------------------------------------------------------

TEST(DrawListTest, ClearKeepsTheBuffersForTheNextFrame) {
    DrawList list;
    const auto texture = Texture::Create(4, 4);
    // The texture alternates between null and a real one, so neighbouring rectangles cannot share
    // an item and the item list grows as well.
    const auto frame = [&] {
        for (int i = 0; i < 100; ++i)
            list.AddRect({float(i), 0, 10, 10}, Color::White(), {0, i % 3}, i % 2 ? texture.get() : nullptr);
        const Vec2 line[] = {{0, 0}, {10, 10}, {20, 0}};
        list.AddLine(line, 3, Color::White(), {});
    };
    frame();
    // Taken after the first frame, when the buffers have reached their full size. The second frame
    // is identical, so a changed address would mean that Clear gave the memory up.
    const auto* items = list.Items().data();
    const auto* vertices = list.Vertices().data();
    const auto* indices = list.Indices().data();
    list.Clear();
    EXPECT_TRUE(list.Empty());
    frame();
    EXPECT_EQ(list.Items().data(), items);
    EXPECT_EQ(list.Vertices().data(), vertices);
    EXPECT_EQ(list.Indices().data(), indices);
}

TEST(DrawListTest, SortsByLayerThenOrderThenSubmission) {
    DrawList list;
    // The pairs are layer and order. The lowest layer puts 5 first, then layer 0 gives 2 before 1
    // and 4, and layer 1 gives 0 and 3. Neighbours have different keys, so no two share an item
    // and the indices match the order of submission.
    const SortKey keys[] = {{1, 0}, {0, 5}, {0, -2}, {1, 0}, {0, 5}, {-1, 100}};
    for (const SortKey& k : keys) list.AddRect({0, 0, 1, 1}, Color::White(), k);
    std::vector<uint32_t> order;
    list.SortedOrder(order);
    EXPECT_EQ(order, (std::vector<uint32_t>{5, 2, 1, 4, 0, 3}));

    // Enough items for the sort to partition: equal keys must still keep submission order.
    list.Clear();
    // The order runs 0, 1, 2, 0 and so on: 30 items for each key, with neighbours that differ and
    // so stay apart.
    for (int i = 0; i < 90; ++i) list.AddRect({0, 0, 1, 1}, Color::White(), {0, (i * 7) % 3});
    list.SortedOrder(order);
    ASSERT_EQ(order.size(), 90u);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const SortKey a = list.Items()[order[i - 1]].key, b = list.Items()[order[i]].key;
        // Neighbours either rise in key or, with equal keys, rise in index.
        ASSERT_TRUE(a < b || (a == b && order[i - 1] < order[i])) << "at " << i;
    }
}

TEST(DrawListTest, AlikeNeighboursShareOneItem) {
    DrawList list;
    const auto a = Texture::Create(2, 2), b = Texture::Create(2, 2);
    // Same key, texture, blend mode and clip, so all five end up in one item: 5 rectangles of 6
    // indices each make the 30 checked below.
    for (int i = 0; i < 5; ++i) list.AddRect({0, 0, 1, 1}, Color::White(), {}, a.get());
    // From here each rectangle differs from the one before in one respect: the texture, then the
    // key, then the blend mode. Each starts a new item.
    list.AddRect({0, 0, 1, 1}, Color::White(), {}, b.get());
    list.AddRect({0, 0, 1, 1}, Color::White(), {0, 1}, b.get());
    list.AddRect({0, 0, 1, 1}, Color::White(), {0, 1}, b.get(), {0, 0, 1, 1}, BlendMode::Additive);
    ASSERT_EQ(list.Items().size(), 4u);
    EXPECT_EQ(list.Items()[0].indexCount, 30u);
}

TEST(DrawListTest, MalformedMeshesAreDroppedWithAnError) {
    DrawList list;
    const Vertex v[3] = {};
    // With three vertices the valid indices are 0 to 2, so both 3 and -1 are refused. Two indices
    // do not make a triangle.
    const int outside[] = {0, 1, 3};
    const int negative[] = {0, -1, 2};
    const int partial[] = {0, 1};
    for (std::span<const int> indices : {std::span<const int>(outside), std::span<const int>(negative),
                                         std::span<const int>(partial)}) {
        ErrorLines errors;
        list.AddTriangles(nullptr, v, indices, {});
        EXPECT_EQ(errors.Count(), 1);
    }
    // A bad mesh is dropped whole: nothing of it, not even its vertices under an empty item, may
    // remain.
    EXPECT_TRUE(list.Empty());
    // Lines with nothing to draw are simply nothing.
    const Vec2 same[] = {{5, 5}, {5, 5}, {5, 5}};
    list.AddLine(same, 4, Color::White(), {});
    list.AddLine(std::span<const Vec2>(same, 1), 4, Color::White(), {});
    const Vec2 two[] = {{0, 0}, {9, 0}};
    list.AddLine(two, 0, Color::White(), {});
    EXPECT_TRUE(list.Empty());
}

TEST(DrawListTest, ClipsNestByIntersection) {
    DrawList list;
    list.AddRect({0, 0, 1, 1}, Color::White(), {});
    list.PushClip({0, 0, 100, 100});
    list.AddRect({0, 0, 1, 1}, Color::White(), {});
    // Reaches to (150, 160), but the outer clip ends at (100, 100), which leaves 50 x 40 from (50,
    // 60).
    list.PushClip({50, 60, 100, 100});
    list.AddRect({0, 0, 1, 1}, Color::White(), {});
    list.PopClip();
    list.AddRect({0, 0, 1, 1}, Color::White(), {});
    list.PopClip();
    list.AddRect({0, 0, 1, 1}, Color::White(), {});
    ErrorLines errors;
    // One pop more than there were pushes is reported and changes nothing else.
    list.PopClip();
    EXPECT_EQ(errors.Count(), 1);

    const auto items = list.Items();
    // The five rectangles differ only in their clip, which is enough to keep them apart. The
    // second and fourth have the same clip but are not neighbours.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_FALSE(items[0].clip.has_value());
    EXPECT_EQ(items[1].clip, (PixelRect{0, 0, 100, 100}));
    EXPECT_EQ(items[2].clip, (PixelRect{50, 60, 50, 40}));
    EXPECT_EQ(items[3].clip, (PixelRect{0, 0, 100, 100}));
    EXPECT_FALSE(items[4].clip.has_value());
}

// ---- frames --------------------------------------------------------------------------------------

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Override: the environment would otherwise win over a hint set here.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        renderer = MakeRenderer();
        ASSERT_NE(renderer, nullptr);
        // The exact colours expected by these tests hold for this driver, so falling back to
        // another one has to stop the test here.
        ASSERT_EQ(renderer->DriverName(), "software");
    }
    void TearDown() override {
        // The renderer goes before the hint is reset. The hint is shared by the process and would
        // otherwise decide the driver in later tests.
        renderer.reset();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    static std::unique_ptr<Renderer> MakeRenderer() {
        RendererConfig config;
        config.headless = true;
        config.width = 320;
        config.height = 180;
        return Renderer::Create(config);
    }
    // Renders the list and reads the frame back.
    std::shared_ptr<Texture> Frame(Color clear = Color::Black()) {
        renderer->Render(list, clear);
        // Reads the frame without presenting it. The list is not cleared, so a test can draw the
        // same content again or must call Clear itself.
        auto frame = renderer->ReadPixels();
        EXPECT_NE(frame, nullptr);
        // On failure an empty texture stands in, so the calls to GetPixel that follow stay valid
        // and the test fails by its checks, not by a crash.
        return frame ? frame : Texture::Create(0, 0);
    }
    std::unique_ptr<Renderer> renderer;
    DrawList list;
};

TEST_F(RenderTest, QuadsShowTheirColourAndLeaveTheBackground) {
    EXPECT_EQ(renderer->OutputSize(), Vec2(320, 180));
    list.AddRect({20, 20, 40, 40}, Color(1, 0, 0), {});
    // A slanted quad with its centre at (215, 95), the point read below.
    list.AddQuad(nullptr, {}, {Vec2{200, 50}, Vec2{260, 80}, Vec2{230, 140}, Vec2{170, 110}}, Color(0, 0, 1), {});
    const auto frame = Frame(Color::Hex(0x204060));
    ASSERT_EQ(frame->Width(), 320);
    ASSERT_EQ(frame->Height(), 180);
    EXPECT_TRUE(Near(frame->GetPixel(40, 40), kRed));
    EXPECT_TRUE(Near(frame->GetPixel(215, 95), kBlue));
    EXPECT_TRUE(Near(frame->GetPixel(300, 170), {0x20, 0x40, 0x60, 255}));
    EXPECT_TRUE(Near(frame->GetPixel(100, 40), {0x20, 0x40, 0x60, 255}));
}

TEST_F(RenderTest, LaterSortedQuadCoversEarlierOne) {
    struct Case {
        const char* what;
        SortKey first, second;  // submitted in this order; `first` is red, `second` green
        Rgba8 overlap;
    };
    const Case cases[] = {
        {"higher order wins though submitted first", {0, 5}, {0, 1}, kRed},
        {"higher layer beats any order", {1, -100}, {0, 100}, kRed},
        {"equal keys: the later submission", {2, 3}, {2, 3}, kGreen},
        {"lower layer loses", {-1, 0}, {0, 0}, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.Clear();
        // The first covers x 50 to 150 and y 50 to 110, the second x 100 to 200 and y 70 to 130.
        // They overlap around (125, 90), while (70, 60) and (180, 120) belong to one each.
        list.AddRect({50, 50, 100, 60}, Color(1, 0, 0), c.first);
        list.AddRect({100, 70, 100, 60}, Color(0, 1, 0), c.second);
        const auto frame = Frame();
        EXPECT_TRUE(Near(frame->GetPixel(125, 90), c.overlap));
        EXPECT_TRUE(Near(frame->GetPixel(70, 60), kRed));
        EXPECT_TRUE(Near(frame->GetPixel(180, 120), kGreen));
    }
}

TEST_F(RenderTest, BlendModesMixWithWhatIsBelow) {
    struct Case {
        const char* what;
        Color below, above;
        BlendMode mode;
        Rgba8 expected;
    };
    // Half-transparent red over white leaves red at 255 and the others at 255 * 0.5, about 128.
    // Multiplying white by 0.25 gives 64. A multiply colour with alpha 0 is black, yet has to
    // change nothing, so alpha must fade the effect out.
    const Case cases[] = {
        {"half-transparent red over white", Color::White(), Color(1, 0, 0, 0.5f), BlendMode::Alpha, {255, 128, 128, 255}},
        {"opaque blue over white", Color::White(), Color(0, 0, 1), BlendMode::Alpha, kBlue},
        {"additive red onto green", Color(0, 0.5f, 0), Color(0.5f, 0, 0), BlendMode::Additive, {128, 128, 0, 255}},
        {"multiply darkens white", Color::White(), Color(0.5f, 0.5f, 0.25f), BlendMode::Multiply, {128, 128, 64, 255}},
        {"transparent multiply leaves it", Color(1, 1, 0), Color(0, 0, 0, 0), BlendMode::Multiply, kYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.Clear();
        list.AddRect({0, 0, 320, 180}, c.below, {});
        list.AddRect({100, 50, 100, 80}, c.above, {0, 1}, nullptr, {0, 0, 1, 1}, c.mode);
        const auto frame = Frame();
        EXPECT_TRUE(Near(frame->GetPixel(150, 90), c.expected));
        // Outside the upper rectangle the colour below has to be unchanged.
        EXPECT_TRUE(Near(frame->GetPixel(20, 20), ToRgba8(c.below)));
    }
}

TEST_F(RenderTest, SpriteSitsOnItsPivotTheRightWayUp) {
    // Quadrants: red top-left, blue top-right, green bottom-left, yellow bottom-right.
    const auto texture = Texture::Create(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) texture->SetPixel(x, y, y < 5 ? (x < 10 ? kRed : kBlue) : (x < 10 ? kGreen : kYellow));
    texture->SetFilter(FilterMode::Nearest);
    // At 5 pixels per unit the sprite is 4 x 2 units; 20 screen pixels a unit make it 80 x 40.
    // The sprite's space is y up, the screen y down; the pivot goes to (160, 90).
    const Mat4 toScreen = Mat4::TRS({160, 90, 0}, {}, {20, -20, 1});
    struct Case {
        Vec2 pivot;
        Vec2 topLeft;  // where the picture's top-left corner lands
    };
    // The picture is 80 x 40 on screen. Pivot (0, 0) is its bottom left corner, so the top left
    // lies 40 higher at (160, 50). Pivot (1, 1) is the top right, which puts the top left 80
    // further left at (80, 90).
    for (const Case& c : {Case{{0.5f, 0.5f}, {120, 70}}, Case{{0, 0}, {160, 50}}, Case{{1, 1}, {80, 90}},
                          Case{{0, 1}, {160, 90}}}) {
        SCOPED_TRACE(std::to_string(c.pivot.x) + "," + std::to_string(c.pivot.y));
        const auto sprite = Sprite::Whole("quads", texture, c.pivot, 5);
        list.Clear();
        list.AddSprite(*sprite, toScreen, Color::White(), {});
        const auto frame = Frame();
        // Counts from the picture's top left corner. (20, 10) is then the middle of the red
        // quarter, and the last four points lie about 3 pixels outside each side.
        const auto at = [&](float x, float y) {
            return frame->GetPixel(static_cast<int>(c.topLeft.x + x), static_cast<int>(c.topLeft.y + y));
        };
        EXPECT_TRUE(Near(at(20, 10), kRed));
        EXPECT_TRUE(Near(at(60, 10), kBlue));
        EXPECT_TRUE(Near(at(20, 30), kGreen));
        EXPECT_TRUE(Near(at(60, 30), kYellow));
        EXPECT_TRUE(Near(at(-3, 20), kBlack));
        EXPECT_TRUE(Near(at(83, 20), kBlack));
        EXPECT_TRUE(Near(at(40, -3), kBlack));
        EXPECT_TRUE(Near(at(40, 43), kBlack));
    }
}

TEST_F(RenderTest, ThickLineCoversItsWidthAndItsCorners) {
    // At 10 wide the horizontal part covers y 145 to 155 and the upright part x 275 to 285. That
    // is why 146 and 153 are lit while 140 and 160 are dark.
    const Vec2 corner[] = {{40, 150}, {280, 150}, {280, 30}};
    list.AddLine(corner, 10, Color::White(), {});
    const auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(160, 150), kWhite));
    EXPECT_TRUE(Near(frame->GetPixel(160, 146), kWhite));
    EXPECT_TRUE(Near(frame->GetPixel(160, 153), kWhite));
    EXPECT_TRUE(Near(frame->GetPixel(160, 140), kBlack));
    EXPECT_TRUE(Near(frame->GetPixel(160, 160), kBlack));
    EXPECT_TRUE(Near(frame->GetPixel(283, 90), kWhite));
    // The outside of the corner is filled by the mitre.
    EXPECT_TRUE(Near(frame->GetPixel(283, 153), kWhite));
    EXPECT_TRUE(Near(frame->GetPixel(35, 150), kBlack));  // an open end stops at its point
}

TEST_F(RenderTest, TextDrawsInsideItsBox) {
    const auto font = Font::Load(DefaultFontPath());
    ASSERT_NE(font, nullptr);
    TextStyle style;
    style.size = 40;
    const Rect box{30, 40, 260, 80};
    const Vec2 extent = list.AddText(*font, "Hello!", box, style, {});
    const auto frame = Frame();
    int lit = 0, outside = 0;
    int x0 = 320, x1 = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            // Glyph edges are smoothed, so only pixels at least half lit count as text.
            if (frame->GetPixel(x, y).r < 128) continue;
            if (box.Contains({float(x), float(y)})) {
                ++lit;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
            } else {
                ++outside;
            }
        }
    EXPECT_GT(lit, 300);
    EXPECT_EQ(outside, 0);
    // Both end columns are included, hence the + 1: columns 30 to 129 are 100 pixels.
    EXPECT_NEAR(x1 + 1 - x0, extent.x, 8);  // what was drawn is what was measured
}

TEST_F(RenderTest, ClipRectangleKeepsDrawingInside) {
    // The clip covers x 100 to 139 and y 50 to 79. The points below test the pixel just past each
    // side: 99 and 140, 49 and 80.
    list.PushClip({100, 50, 40, 30});
    list.AddRect({0, 0, 320, 180}, Color(0, 1, 0), {});
    list.PopClip();
    list.AddRect({0, 0, 10, 10}, Color(1, 0, 0), {});
    const auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(120, 65), kGreen));
    EXPECT_TRUE(Near(frame->GetPixel(99, 65), kBlack));
    EXPECT_TRUE(Near(frame->GetPixel(140, 65), kBlack));
    EXPECT_TRUE(Near(frame->GetPixel(120, 49), kBlack));
    EXPECT_TRUE(Near(frame->GetPixel(120, 80), kBlack));
    EXPECT_TRUE(Near(frame->GetPixel(5, 5), kRed));  // clipping ended with PopClip
}

TEST_F(RenderTest, ChangedPixelsShowInTheNextFrame) {
    const auto texture = Texture::Create(8, 8, kRed);
    texture->SetFilter(FilterMode::Nearest);
    // Eight texels over 160 pixels make each one 20 wide, so texel (1, 1) shows at (30, 30) and
    // texel (5, 6) at (110, 130).
    list.AddRect({0, 0, 160, 160}, Color::White(), {}, texture.get());
    EXPECT_TRUE(Near(Frame()->GetPixel(80, 80), kRed));
    EXPECT_TRUE(texture->DirtyRect().Empty());  // uploaded

    texture->SetPixel(1, 1, kBlue);
    texture->SetPixel(5, 6, kBlue);
    // The two changes grow one rectangle that holds both, from column 1 to 5 and row 1 to 6.
    EXPECT_EQ(texture->DirtyRect(), (PixelRect{1, 1, 5, 6}));
    auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(30, 30), kBlue));
    EXPECT_TRUE(Near(frame->GetPixel(110, 130), kBlue));
    EXPECT_TRUE(Near(frame->GetPixel(130, 30), kRed));

    // Only the marked rectangle is uploaded: raw writes elsewhere wait for their own mark.
    std::ranges::fill(texture->Pixels(), uint8_t{255});
    // Covers columns -4 to 3 and rows -4 to 7, of which 4 x 8 lie in the texture. Texel (1, 1) is
    // inside and turns white, while texel (6, 1), seen at (130, 30), keeps its old red on screen.
    texture->MarkDirty({-4, -4, 8, 12});  // clipped to the left half
    EXPECT_EQ(texture->DirtyRect(), (PixelRect{0, 0, 4, 8}));
    frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(30, 30), kWhite));
    EXPECT_TRUE(Near(frame->GetPixel(130, 30), kRed));
    texture->MarkAllDirty();
    EXPECT_TRUE(Near(Frame()->GetPixel(130, 30), kWhite));
}

TEST_F(RenderTest, RenderTargetIsReadBackAndDrawable) {
    const auto target = renderer->CreateRenderTarget(64, 32);
    ASSERT_NE(target, nullptr);
    DrawList into;
    into.AddRect({0, 0, 32, 32}, Color(0, 0, 1), {});
    into.AddRect({32, 0, 32, 32}, Color(1, 1, 0), {});
    // Drawn as well, it would cover both halves, since it comes last.
    into.AddRect({0, 0, 64, 32}, Color::White(), {}, target.get());  // itself: skipped
    ASSERT_TRUE(renderer->RenderToTexture(*target, into, Color::Clear()));
    // GetPixel reads the CPU copy, so the result must have been read back from the GPU already.
    EXPECT_TRUE(Near(target->GetPixel(10, 10), kBlue));
    EXPECT_TRUE(Near(target->GetPixel(50, 10), kYellow));

    // Any texture can be drawn into; its CPU pixels follow.
    const auto plain = Texture::Create(16, 16, kGreen);
    // The list is not scaled to the smaller texture. Here the third rectangle is no
    // self-reference, so it lays the target's picture over the first two, and that is blue at (8,
    // 8) as well.
    ASSERT_TRUE(renderer->RenderToTexture(*plain, into, Color::Black()));
    EXPECT_TRUE(Near(plain->GetPixel(8, 8), kBlue));

    target->SetFilter(FilterMode::Nearest);
    // Twice the target's size: (130, 130) shows its texel (15, 15) on the blue half, and (200,
    // 130) its texel (50, 15) on the yellow.
    list.AddRect({100, 100, 128, 64}, Color::White(), {}, target.get());
    const auto frame = Frame();
    EXPECT_TRUE(Near(frame->GetPixel(130, 130), kBlue));
    EXPECT_TRUE(Near(frame->GetPixel(200, 130), kYellow));
}

TEST_F(RenderTest, ScreenshotSavesTheFrame) {
    list.AddRect({0, 0, 160, 180}, Color(1, 0, 0), {});
    renderer->Render(list, Color(0, 0, 1));
    const TempFolder dir("tobbi-renderer");
    const auto path = dir / "frame.png";
    // Has to come between Render and Present, because SDL does not keep the frame's content once
    // it has been presented.
    ASSERT_TRUE(renderer->Screenshot(path));
    renderer->Present();
    const auto shot = Texture::LoadPng(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Width(), 320);
    EXPECT_TRUE(Near(shot->GetPixel(10, 10), kRed));
    EXPECT_TRUE(Near(shot->GetPixel(300, 10), kBlue));
}

TEST_F(RenderTest, TexturesAndRenderersMayDieInAnyOrder) {
    auto texture = Texture::Create(4, 4, kGreen);
    auto doomed = Texture::Create(4, 4, kRed);
    list.AddRect({0, 0, 50, 50}, Color::White(), {}, texture.get());
    list.AddRect({60, 0, 50, 50}, Color::White(), {}, doomed.get());
    // Draws once so that both textures get their GPU copies; the frame itself is not looked at.
    Frame();
    doomed.reset();  // frees its GPU copy while the renderer lives
    // The list was given raw pointers, so it must be emptied before the next frame now that one
    // texture is gone.
    list.Clear();
    list.AddRect({0, 0, 50, 50}, Color::White(), {}, texture.get());
    EXPECT_TRUE(Near(Frame()->GetPixel(25, 25), kGreen));

    // The renderer goes first; the texture's GPU copy died with it and is made anew by the next.
    renderer.reset();
    renderer = MakeRenderer();
    ASSERT_NE(renderer, nullptr);
    // Marks a single pixel as changed. The new renderer still has to upload the whole texture, or
    // the green read at (25, 25) would be missing.
    texture->SetPixel(0, 0, kBlue);
    EXPECT_TRUE(Near(Frame()->GetPixel(25, 25), kGreen));
    // The texture outlives its renderer here, so its destructor must not reach for the GPU copy
    // that went with it.
    renderer.reset();
    texture.reset();
}

TEST(RendererDriverTest, HeadlessPicturesMatchAcrossDrivers) {
    // Without a pinned driver, headless asks for OpenGL (Mesa's llvmpipe here) and falls back to
    // software; either way the picture must be the one the software renderer draws.
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    // A driver set in the environment would decide the first picture, and there would be nothing
    // to compare.
    if (std::getenv("SDL_RENDER_DRIVER")) GTEST_SKIP() << "the environment pins the render driver";
    RendererConfig config;
    config.headless = true;
    config.width = 160;
    config.height = 90;
    DrawList list;
    list.AddRect({10, 10, 60, 40}, Color(1, 0, 0), {});
    list.AddRect({40, 30, 60, 40}, Color(0, 0, 1, 0.5f), {0, 1});
    const Vec2 line[] = {{10, 80}, {150, 80}};
    list.AddLine(line, 6, Color(0, 1, 0), {});

    const auto draw = [&](const char* driver) {
        // The hint is set only while the renderer is created and then reset, so one call does not
        // pin the driver of the next.
        if (driver) SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, driver, SDL_HINT_OVERRIDE);
        auto renderer = Renderer::Create(config);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        EXPECT_NE(renderer, nullptr);
        // The lambda's return type is deduced, so both returns have to build the same pair type.
        if (!renderer) return std::pair{std::string(), Texture::Create(0, 0)};
        renderer->Render(list, Color::White());
        // The pixels are read before the renderer is destroyed; the texture that holds them
        // outlives it.
        return std::pair{renderer->DriverName(), renderer->ReadPixels()};
    };
    const auto [chosen, frame] = draw(nullptr);
    EXPECT_TRUE(chosen == "opengl" || chosen == "software") << chosen;
    const auto [software, reference] = draw("software");
    ASSERT_EQ(software, "software");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(reference, nullptr);
    // One point each for plain red, the overlap, blue over white, the line and the background. The
    // tolerance is 4, since two drivers may round the blend differently.
    for (const auto& [x, y] : {std::pair{20, 20}, {55, 40}, {90, 60}, {80, 80}, {150, 5}})
        EXPECT_TRUE(Near(frame->GetPixel(x, y), reference->GetPixel(x, y), 4)) << x << "," << y;
}

// A start that found OpenGL to be a software rasteriser leaves a note; later starts trust it for a
// week, then ask GL again. Anything else in its place is not trusted.
TEST(Renderer, SoftwareGlNoteHoldsOnlyWhenFreshAndWellFormed) {
    const TempFolder dir("tobbi-renderer");
    // Taken once and passed in, so the ages are exact and no case depends on how long the test
    // takes.
    const auto now = std::filesystem::file_time_type::clock::now();
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        // A negative age puts the file's time after now.
        std::chrono::hours age;
        bool holds;
    };
    // A week is 168 hours, so six days (144) hold and eight (192) do not. The "other words" case
    // differs from a good note only in its first line, while the renderer named on the second line
    // varies between notes that hold.
    const Case cases[] = {
        {"missing", nullptr, std::chrono::hours(0), false},
        {"fresh", "software-gl\nllvmpipe (LLVM 15.0.6, 256 bits)\n", std::chrono::hours(1), true},
        {"six days old", "software-gl\nllvmpipe\n", std::chrono::hours(24 * 6), true},
        {"eight days old", "software-gl\nllvmpipe\n", std::chrono::hours(24 * 8), false},
        {"from the future", "software-gl\nllvmpipe\n", -std::chrono::hours(48), false},
        {"other words", "opengl\nllvmpipe\n", std::chrono::hours(1), false},
        {"empty", "", std::chrono::hours(1), false},
    };
    for (const Case& c : cases) {
        const auto note = dir / (std::string("note-") + c.name);
        if (c.text) {
            std::ofstream(note) << c.text;
            // Comes after the write, which would set the time to the present again. The stream
            // above is a temporary and has already closed.
            std::filesystem::last_write_time(note, now - c.age);
        }
        EXPECT_EQ(engine::SoftwareGlNoteHolds(note, now), c.holds) << c.name;
    }
    // A folder just created has a fresh time, so age alone would let it pass; it has to be refused
    // because there is no text to read.
    std::filesystem::create_directory(dir / "a folder");
    EXPECT_FALSE(engine::SoftwareGlNoteHolds(dir / "a folder", now));
}

}  // namespace

}  // namespace renderer_test
