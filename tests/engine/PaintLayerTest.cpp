// The paint layer: stamps and lines of a brush into a canvas over a sprite, clipped by the
// picture's alpha, shown with the multiply blend so that black lines stay black, and uploaded
// by the changed rectangle only.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "TestWorld.h"
#include "engine/backend/Renderer.h"
#include "engine/paint/PaintLayer.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace paint_layer_test {

using namespace engine;

namespace {

constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kInk{34, 34, 34, 255};
constexpr Color kRed{1, 0, 0, 1};

// A 32x32 line drawing at 8 pixels a unit: white, a dark line down columns 15 and 16, and a
// transparent frame two pixels wide where the picture is not.
std::shared_ptr<Sprite> LineDrawing() {
    auto t = Texture::Create(32, 32, kWhite);
    // Nearest filtering keeps neighbouring pixels from blending when the drawing is scaled to the
    // screen, so Shown can be compared with exact colours.
    t->SetFilter(FilterMode::Nearest);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The frame is tested first, so the dark columns stop at it too. The picture is opaque
            // from 2 to 29 both ways.
            if (x < 2 || y < 2 || x >= 30 || y >= 30) t->SetPixel(x, y, {});
            else if (x == 15 || x == 16) t->SetPixel(x, y, kInk);
        }
    return Sprite::Whole("drawing", t, {0.5f, 0.5f}, 8);
}

// Builds one scene for each test: a camera, the line drawing and a paint layer over it with a red
// brush. Tests paint through `layer`, then check the canvas itself with Paint, or draw a picture
// with Frame and find single canvas pixels in it with Shown.
class PaintLayerTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Must come before Renderer::Create, since SDL reads the driver hint when it makes a
        // renderer. The override priority wins over a driver named in the environment.
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        // The same size as the renderer's output below, so that in Shown a screen point can index
        // the frame's pixels directly.
        Screen::SetSize(320, 180);
        RendererConfig config;
        config.headless = true;
        config.width = 320;
        config.height = 180;
        renderer = Renderer::Create(config);
        ASSERT_NE(renderer, nullptr);
        E().Module<SceneRenderer>().SetRenderer(renderer.get());
        E().Module<SceneRenderer>().drawEveryFrame = false;
        SceneObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 1);
        picture = Make("Picture");
        picture->AddComponent<SpriteRenderer>()->sprite = LineDrawing();
        layer = picture->AddComponent<PaintLayer>();
        layer->brush.color = kRed;
        layer->brush.size = 1;  // 8 canvas pixels across
        // The sprite is in place before this frame runs; without one the layer logs an error and
        // stays unready.
        Frames(1);
        ASSERT_TRUE(layer->IsReady());
    }
    void TearDown() override {
        // The world goes first, because SceneRenderer was handed a bare pointer to the renderer
        // that this fixture owns.
        TestWorld::TearDown();
        renderer.reset();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    }
    Rgba8 Paint(int x, int y) const { return layer->Canvas()->GetPixel(x, y); }
    std::shared_ptr<Texture> Frame() {
        EXPECT_TRUE(E().Module<SceneRenderer>().DrawNow());
        return renderer->ReadPixels();
    }
    // The frame's pixel showing canvas pixel (x, y).
    Rgba8 Shown(const Texture& frame, int x, int y) const {
        // The added half aims at the pixel's centre, so that the truncation below lands inside it
        // and not on its edge.
        const Vec3 world = layer->PixelToWorld({x + 0.5f, y + 0.5f});
        const Vec3 s = Camera::main()->WorldToScreenPoint(world);
        // Screen points count y from the bottom, texture rows from the top: an s.y of 0.5 reads
        // row 179.
        return frame.GetPixel(static_cast<int>(s.x), 180 - 1 - static_cast<int>(s.y));
    }

    std::unique_ptr<Renderer> renderer;
    SceneObject* picture = nullptr;
    PaintLayer* layer = nullptr;
};

TEST_F(PaintLayerTest, StampPaintsItsDiscOnlyWhereThePictureIs) {
    Frame();  // the first upload takes the whole canvas; later ones only what changed
    // A radius of 4 around (4, 4) spans 0 to 8 both ways. The centre of pixel (1, 1) is about 3.5
    // away, inside the disc, so only the picture's alpha keeps it empty.
    layer->PaintAtPixel({4, 4});
    EXPECT_EQ(Paint(4, 4), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(Paint(2, 6).a, 255);
    EXPECT_EQ(Paint(1, 1).a, 0) << "the picture is transparent there";
    EXPECT_EQ(Paint(10, 4).a, 0) << "beyond the brush's radius";
    EXPECT_EQ(layer->Canvas()->DirtyRect(), (PixelRect{0, 0, 8, 8})) << "only the stamp's square is uploaded";
    Frame();
    EXPECT_TRUE(layer->Canvas()->DirtyRect().Empty());
}

TEST_F(PaintLayerTest, PaintShowsOnWhiteAndLinesStayDark) {
    layer->Fill(kRed);
    auto frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Shown(*frame, 8, 8), (Rgba8{255, 0, 0, 255}));
    const Rgba8 line = Shown(*frame, 15, 8);
    // Multiply scales the ink's 34 by the paint's 1, 0 and 0, giving about (34, 0, 0). Plain alpha
    // blending would put opaque red over the line and fail here.
    EXPECT_LE(line.r, 40);
    EXPECT_LE(line.g, 40);
    EXPECT_EQ(layer->CanvasRenderer()->blend, BlendMode::Multiply);
    EXPECT_EQ(layer->CanvasRenderer()->sortingOrder, 1);
    layer->Clear();
    // An empty canvas must leave the picture as it is, although it is still drawn with multiply.
    frame = Frame();
    EXPECT_EQ(Shown(*frame, 8, 8), kWhite);
}

TEST_F(PaintLayerTest, WorldAndScreenPointsReachTheirPixel) {
    picture->transform().SetPosition({1.5f, -0.5f, 0});
    picture->transform().SetLocalScale({2, 2, 1});
    // In x, pixel 20.5 is 4.5 right of the centre at 16: 4.5 / 8 * 2 + 1.5 puts it at 2.625 in the
    // world.
    const Vec3 world = layer->PixelToWorld({20.5f, 9.5f});
    const Vec2 back = layer->WorldToPixel(world);
    EXPECT_NEAR(back.x, 20.5f, 1e-3f);
    EXPECT_NEAR(back.y, 9.5f, 1e-3f);
    EXPECT_NEAR(layer->BrushPixels(), 4.0f, 1e-4f) << "a unit across covers half the pixels at twice the scale";
    layer->PaintAtWorld(world);
    EXPECT_EQ(Paint(20, 9).a, 255);
    // Wiped so that the next check passes only if PaintAtScreen paints the pixel again.
    layer->Clear();
    const Vec3 s = Camera::main()->WorldToScreenPoint(world);
    layer->PaintAtScreen({s.x, s.y});
    EXPECT_EQ(Paint(20, 9).a, 255);
    EXPECT_EQ(Paint(20, 20).a, 0);
}

TEST_F(PaintLayerTest, LineLeavesNoGapsAndFillClearsAndReadsBack) {
    layer->brush.size = 0.25f;  // two pixels
    // At y 20.5 the line runs through the centres of row 20, and it crosses the dark columns,
    // which are opaque and take paint as well.
    layer->LineAtPixel({3, 20.5f}, {28, 20.5f});
    for (int x = 3; x < 28; ++x) EXPECT_EQ(Paint(x, 20).a, 255) << "x " << x;
    EXPECT_EQ(Paint(3, 24).a, 0);

    layer->Fill(Color(0, 1, 0, 1));
    auto copy = layer->ReadBack();
    ASSERT_NE(copy, nullptr);
    // Clearing before the copy is checked shows that ReadBack's texture does not follow later
    // changes to the canvas.
    layer->Clear();
    EXPECT_EQ(copy->GetPixel(10, 10), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(copy->GetPixel(0, 0).a, 0) << "the fill keeps to the picture";
    EXPECT_EQ(Paint(10, 10).a, 0);
}

TEST_F(PaintLayerTest, MaskOfItsOwnAndBrushShapeLimitThePaint) {
    auto mask = Texture::Create(32, 32);
    for (int x = 0; x < 32; ++x) mask->SetPixel(x, 12, {255, 255, 255, 255});
    // A mask must match the canvas in size; this one is refused.
    EXPECT_FALSE(layer->SetMask(Texture::Create(8, 8)));
    ASSERT_TRUE(layer->SetMask(mask));
    layer->Fill(kRed);
    EXPECT_EQ(Paint(5, 12).a, 255);
    EXPECT_EQ(Paint(5, 13).a, 0);
    // Null drops the mask, and the picture's alpha limits the paint again. Otherwise the stamp
    // below, checked on row 8, would find only row 12 open.
    ASSERT_TRUE(layer->SetMask(nullptr));
    layer->Clear();

    // A stamp shaped by a sprite's alpha: here only its left half.
    auto shape = Texture::Create(4, 4);
    for (int y = 0; y < 4; ++y) shape->SetPixel(0, y, {255, 255, 255, 255}), shape->SetPixel(1, y, {255, 255, 255, 255});
    layer->brush.texture = Sprite::Whole("half", shape);
    // The 4 texels stretch over the brush's 8 pixels, from 4 to 12. Pixel 5 falls in opaque column
    // 0, pixel 10 in empty column 3.
    layer->PaintAtPixel({8, 8});
    EXPECT_EQ(Paint(5, 8).a, 255);
    EXPECT_EQ(Paint(10, 8).a, 0);
}

TEST_F(PaintLayerTest, NoSpriteMeansNoCanvasAndAnError) {
    SceneObject* bare = Make("Bare");
    auto* l = bare->AddComponent<PaintLayer>();
    Frames(1);
    EXPECT_FALSE(l->IsReady());
    EXPECT_TRUE(Logged("Bare has no sprite to paint over"));
    // Painting and filling without a canvas must do nothing; these two calls pass by not crashing.
    l->PaintAtPixel({1, 1});
    l->Fill(kRed);
    EXPECT_EQ(l->ReadBack(), nullptr);
}

}  // namespace

}  // namespace paint_layer_test
