// Pictures read from files let their CPU copy go once uploaded, unless something paints or reads
// them; what is painted keeps its pixels, and a late reader gets the file's pixels back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "engine/backend/Renderer.h"
#include "engine/core/Log.h"
#include "engine/paint/AreaMap.h"
#include "engine/render/CoverageMask.h"
#include "engine/render/DrawList.h"
#include "engine/render/MaskedPicture.h"
#include "engine/render/Texture.h"

namespace texture_memory_test {

namespace {

using namespace engine;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};

// A 4x4 picture on disk: red, with a green top-left pixel.
class TextureMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        renderer = MakeRenderer();
        ASSERT_NE(renderer, nullptr);
        auto picture = Texture::Create(4, 4, kRed);
        picture->SetPixel(0, 0, kGreen);
        ASSERT_TRUE(picture->SavePng(file));
        token = log::AddListener([this](const LogLine& l) {
            if (l.level == LogLevel::Error) ++errors;
        });
    }
    void TearDown() override {
        log::RemoveListener(token);
        renderer.reset();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    static std::unique_ptr<Renderer> MakeRenderer() {
        return Renderer::Create({.headless = true, .width = 40, .height = 40});
    }
    std::shared_ptr<Texture> Load() {
        auto t = Texture::LoadPng(file);
        EXPECT_NE(t, nullptr);
        if (t) t->SetFilter(FilterMode::Nearest);
        return t;
    }
    // Draws the texture over the whole 40x40 frame (10 screen pixels a texture pixel) and reads
    // the frame back.
    std::shared_ptr<Texture> Frame(const Texture& t) {
        DrawList list;
        list.AddRect({0, 0, 40, 40}, Color::White(), {}, &t);
        renderer->Render(list, Color::Black());
        auto frame = renderer->ReadPixels();
        EXPECT_NE(frame, nullptr);
        return frame ? frame : Texture::Create(0, 0);
    }

    const TempFolder dir{"tobbi-texture-memory"};
    const std::filesystem::path file = dir / "picture.png";
    std::unique_ptr<Renderer> renderer;
    int token = 0;
    int errors = 0;
};

TEST_F(TextureMemoryTest, UnpaintedPictureLetsItsPixelsGoAfterUploadAndReadsThemAgainFromItsFile) {
    const auto t = Load();
    ASSERT_TRUE(t->HasPixelSource());
    EXPECT_TRUE(t->HasPixels());  // nothing uploaded yet: headless runs that never draw keep them
    auto frame = Frame(*t);
    EXPECT_FALSE(t->HasPixels());
    EXPECT_FALSE(t->PixelsKept());
    EXPECT_EQ(frame->GetPixel(5, 5), kGreen);
    EXPECT_EQ(frame->GetPixel(25, 25), kRed);
    // Drawn again from the GPU copy alone; a new renderer needs the pixels and decodes them.
    EXPECT_EQ(Frame(*t)->GetPixel(5, 5), kGreen);
    renderer = MakeRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(Frame(*t)->GetPixel(5, 5), kGreen);
    EXPECT_FALSE(t->HasPixels());

    // A late reader gets the file's pixels, and the picture keeps them from then on.
    EXPECT_EQ(t->GetPixel(0, 0), kGreen);
    EXPECT_EQ(t->GetPixel(3, 3), kRed);
    EXPECT_TRUE(t->PixelsKept());
    Frame(*t);
    EXPECT_TRUE(t->HasPixels());
    EXPECT_EQ(errors, 0);

    // Pictures made in memory have nothing to come back from: they always keep their pixels.
    const auto made = Texture::Create(4, 4, kBlue);
    EXPECT_FALSE(made->HasPixelSource());
    Frame(*made);
    EXPECT_TRUE(made->HasPixels());
    EXPECT_EQ(made->GetPixel(1, 1), kBlue);
}

TEST_F(TextureMemoryTest, PaintedPictureKeepsItsPixelsAndPaintsCorrectlyAfterUpload) {
    struct Case {
        const char* what;
        std::function<void(Texture&)> mark;
    };
    const Case cases[] = {
        {"marked for painting", [](Texture& t) { t.KeepPixels(); }},
        {"a pixel written", [](Texture& t) { t.SetPixel(3, 0, kRed); }},
        {"the writable rows taken", [](Texture& t) { t.Pixels()[0] = 0; t.MarkDirty({0, 0, 1, 1}); }},
        {"a dirty mark", [](Texture& t) { t.MarkAllDirty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = Load();
        c.mark(*t);
        Frame(*t);
        EXPECT_TRUE(t->HasPixels());
        EXPECT_TRUE(t->PixelsKept());
        // Painting after the upload shows, and the rest of the picture is still there.
        t->SetPixel(3, 3, kBlue);
        const auto frame = Frame(*t);
        EXPECT_EQ(frame->GetPixel(35, 35), kBlue);
        EXPECT_EQ(frame->GetPixel(15, 25), kRed);
        EXPECT_EQ(t->GetPixel(3, 3), kBlue);
    }
    // Painting a picture whose pixels were let go brings the file's back first, then paints on them.
    const auto late = Load();
    Frame(*late);
    ASSERT_FALSE(late->HasPixels());
    late->SetPixel(3, 3, kBlue);
    const auto frame = Frame(*late);
    EXPECT_EQ(frame->GetPixel(35, 35), kBlue);
    EXPECT_EQ(frame->GetPixel(5, 5), kGreen);
    EXPECT_TRUE(late->HasPixels());
    // A fill writes every pixel: nothing needs reading back.
    const auto filled = Load();
    Frame(*filled);
    filled->Fill(kBlue);
    EXPECT_EQ(Frame(*filled)->GetPixel(5, 5), kBlue);
    EXPECT_TRUE(filled->HasPixels());
    EXPECT_EQ(errors, 0);
}

TEST_F(TextureMemoryTest, ReadersOfPicturesMarkThemKept) {
    struct Case {
        const char* what;
        std::function<void(const std::shared_ptr<Texture>&)> read;
    };
    const Case cases[] = {
        {"areas found", [](const std::shared_ptr<Texture>& t) { AreaMap::Find(*t); }},
        {"brush from a picture", [](const std::shared_ptr<Texture>& t) { CoverageBrush::FromPicture(*t, {0, 0, 4, 4}, 4, 4); }},
        {"picture behind a mask", [](const std::shared_ptr<Texture>& t) { MaskedPicture(t, {0, 0, 4, 4}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = Load();
        c.read(t);
        Frame(*t);
        EXPECT_TRUE(t->HasPixels());
    }
}

TEST_F(TextureMemoryTest, PictureWhoseFileWentAwayIsTransparentWithAnError) {
    const auto t = Load();
    Frame(*t);
    ASSERT_FALSE(t->HasPixels());
    std::filesystem::remove(file);
    EXPECT_EQ(t->GetPixel(0, 0), Rgba8{});
    const int said = errors;  // the missing file, and what that means for the picture
    EXPECT_GE(said, 1);
    // Said once: the stand-in is kept, and drawing it anew does not look for the file again.
    renderer = MakeRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(Frame(*t)->GetPixel(5, 5), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(errors, said);
}

}  // namespace

}  // namespace texture_memory_test
