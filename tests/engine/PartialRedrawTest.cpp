// Frames that redraw only what changed: which regions a change between two draw lists dirties,
// that a frame redrawn in regions shows exactly what a whole redraw shows (SDL's software
// renderer, whose output is exact), and that the scene renderer picks the cheaper of the two.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/backend/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace partial_redraw_test {

namespace {

using namespace engine;

constexpr PixelRect kScreen{0, 0, 320, 180};

std::vector<PixelRect> Sorted(std::vector<PixelRect> rects) {
    std::sort(rects.begin(), rects.end(), [](PixelRect a, PixelRect b) {
        return std::tie(a.x, a.y, a.w, a.h) < std::tie(b.x, b.y, b.w, b.h);
    });
    return rects;
}

DirtyRegion Diff(const DrawList& before, const DrawList& after, float maxShare = 0.5f, std::size_t backdrop = 0) {
    std::vector<uint32_t> order;
    std::vector<ItemPrint> a, b;
    before.SortedOrder(order);
    PrintItems(before, order, kScreen, a);
    after.SortedOrder(order);
    PrintItems(after, order, kScreen, b);
    DirtyRegion region;
    DiffFrames(a, b, kScreen, maxShare, 16, region, backdrop);
    return region;
}

TEST(DirtyRegionTest, ChangesDirtyTheirOldAndNewBounds) {
    // A scene of three rectangles on distinct keys; each case changes it one way. Bounds carry a
    // pixel of margin all round.
    const auto scene = [](DrawList& l) {
        l.AddRect({10, 10, 20, 20}, Color(1, 0, 0), {0, 0});
        l.AddRect({200, 100, 30, 30}, Color(0, 1, 0), {0, 1});
        l.AddRect({100, 20, 10, 10}, Color(0, 0, 1), {0, 2});
    };
    struct Case {
        const char* what;
        std::function<void(DrawList&)> after;
        bool whole;
        std::vector<PixelRect> rects;
    };
    const std::vector<Case> cases = {
        {"nothing changed", scene, false, {}},
        {"one moved a little: old and new bounds overlap, one rectangle",
         [](DrawList& l) {
             l.AddRect({15, 12, 20, 20}, Color(1, 0, 0), {0, 0});
             l.AddRect({200, 100, 30, 30}, Color(0, 1, 0), {0, 1});
             l.AddRect({100, 20, 10, 10}, Color(0, 0, 1), {0, 2});
         },
         false,
         {{9, 9, 27, 24}}},
        {"one moved far: where it was and where it is",
         [](DrawList& l) {
             l.AddRect({10, 10, 20, 20}, Color(1, 0, 0), {0, 0});
             l.AddRect({200, 100, 30, 30}, Color(0, 1, 0), {0, 1});
             l.AddRect({100, 140, 10, 10}, Color(0, 0, 1), {0, 2});
         },
         false,
         {{99, 19, 12, 12}, {99, 139, 12, 12}}},
        {"one recoloured in place",
         [](DrawList& l) {
             l.AddRect({10, 10, 20, 20}, Color(1, 0, 0), {0, 0});
             l.AddRect({200, 100, 30, 30}, Color(1, 1, 0), {0, 1});
             l.AddRect({100, 20, 10, 10}, Color(0, 0, 1), {0, 2});
         },
         false,
         {{199, 99, 32, 32}}},
        {"one added",
         [&](DrawList& l) {
             scene(l);
             l.AddRect({280, 10, 8, 8}, Color(1, 1, 1), {0, 3});
         },
         false,
         {{279, 9, 10, 10}}},
        {"one removed, partly off screen",
         [](DrawList& l) {
             l.AddRect({10, 10, 20, 20}, Color(1, 0, 0), {0, 0});
             l.AddRect({100, 20, 10, 10}, Color(0, 0, 1), {0, 2});
         },
         false,
         {{199, 99, 32, 32}}},
        {"two unchanged swap places in the draw order",
         [](DrawList& l) {
             l.AddRect({10, 10, 20, 20}, Color(1, 0, 0), {0, 3});
             l.AddRect({200, 100, 30, 30}, Color(0, 1, 0), {0, 1});
             l.AddRect({100, 20, 10, 10}, Color(0, 0, 1), {0, 2});
         },
         true,
         {}},
        {"a change over more than half the screen",
         [&](DrawList& l) {
             scene(l);
             l.AddRect({0, 0, 250, 150}, Color(1, 1, 1, 0.5f), {0, 3});
         },
         true,
         {}},
        {"moved wholly off screen: only where it was",
         [](DrawList& l) {
             l.AddRect({-100, 10, 20, 20}, Color(1, 0, 0), {0, 0});
             l.AddRect({200, 100, 30, 30}, Color(0, 1, 0), {0, 1});
             l.AddRect({100, 20, 10, 10}, Color(0, 0, 1), {0, 2});
         },
         false,
         {{9, 9, 22, 22}}},
    };
    DrawList before;
    scene(before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList after;
        c.after(after);
        const DirtyRegion region = Diff(before, after);
        EXPECT_EQ(region.whole, c.whole);
        EXPECT_EQ(Sorted(region.rects), Sorted(c.rects));
    }
}

TEST(DirtyRegionTest, ClipsAndPaintedTexturesDecideToo) {
    auto texture = Texture::Create(4, 4, {255, 255, 255, 255});
    texture->MarkAllDirty();
    const auto scene = [&](DrawList& l, PixelRect clip) {
        l.PushClip(clip);
        l.AddRect({50, 50, 100, 100}, Color(1, 0, 0), {0, 0});
        l.PopClip();
        l.AddRect({200, 20, 10, 10}, Color::White(), {0, 1}, texture.get());
    };
    DrawList before, after;
    scene(before, {40, 40, 30, 30});
    scene(after, {40, 40, 40, 30});
    // The clipped rectangle dirties only what its clips let through; the painted texture dirties
    // its quad although nothing else about it changed.
    const DirtyRegion region = Diff(before, after);
    EXPECT_FALSE(region.whole);
    EXPECT_EQ(Sorted(region.rects), Sorted({{49, 49, 31, 21}, {199, 19, 12, 12}}));
}

TEST(DirtyRegionTest, ManyScatteredChangesMergeIntoFewRectangles) {
    DrawList before, after;
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(8 * i), y = static_cast<float>((i * 37) % 160);
        before.AddRect({x, y, 4, 4}, Color(1, 0, 0), {0, i});
        after.AddRect({x, y + 2, 4, 4}, Color(1, 0, 0), {0, i});
    }
    const DirtyRegion region = Diff(before, after, 1.0f);
    ASSERT_FALSE(region.whole);
    EXPECT_LE(region.rects.size(), 16u);
    // Apart, and together still covering every change.
    for (size_t i = 0; i < region.rects.size(); ++i)
        for (size_t j = i + 1; j < region.rects.size(); ++j)
            EXPECT_TRUE(PixelRect::Intersect(region.rects[i], region.rects[j]).Empty());
    for (int i = 0; i < 40; ++i) {
        const PixelRect moved{8 * i - 1, (i * 37) % 160 - 1, 6, 8};
        const PixelRect want = PixelRect::Intersect(moved, kScreen);
        int64_t covered = 0;
        for (const PixelRect& r : region.rects) {
            const PixelRect part = PixelRect::Intersect(r, want);
            if (!part.Empty()) covered += static_cast<int64_t>(part.w) * part.h;
        }
        EXPECT_EQ(covered, static_cast<int64_t>(want.w) * want.h) << "balloon " << i;
    }
}

// ---- pixels ---------------------------------------------------------------------------------------

// A headless frame of kScreen's size on SDL's software renderer.
std::unique_ptr<Renderer> SoftwareRenderer(bool partialRedraw = true) {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    RendererConfig config;
    config.headless = true;
    config.width = kScreen.w;
    config.height = kScreen.h;
    config.partialRedraw = partialRedraw;
    auto renderer = Renderer::Create(config);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    return renderer;
}

class PartialRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = SoftwareRenderer();
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(renderer->DriverName(), "software");
        ASSERT_TRUE(renderer->KeepsFrame());
        // A picture with every pixel different, drawn scaled with linear filtering as balloons are.
        balloon = Texture::Create(24, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 24; ++x)
                balloon->SetPixel(x, y, {static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 7),
                                         static_cast<uint8_t>(200 - x - y), static_cast<uint8_t>(x == 0 ? 0 : 230)});
        sky = Texture::Create(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                sky->SetPixel(x, y, {static_cast<uint8_t>(40 + x * 20), static_cast<uint8_t>(90 + y * 15), 220, 255});
    }
    void TearDown() override { renderer.reset(); }
    // A home view in small: a filtered backdrop, a clipped panel, text-like nearest quads, and
    // balloons at fractional places and sizes, one of them turned, one glowing.
    void Scene(DrawList& l, float t) {
        l.Clear();
        l.AddRect({0, 0, 320, 120}, Color::White(), {0, 0}, sky.get());
        l.AddLine(std::vector<Vec2>{{0, 150}, {160, 120}, {320, 150}}, 12, Color(0.2f, 0.7f, 0.3f), {0, 1});
        l.PushClip({100, 100, 120, 60});
        l.AddRect({90, 90, 140, 80}, Color(1, 1, 1, 0.6f), {0, 2});
        l.PopClip();
        for (int i = 0; i < 6; ++i) {
            const float x = 20.3f + 47.7f * static_cast<float>(i), y = 150.6f - t * (10.25f + 3.5f * static_cast<float>(i));
            const float s = 1.0f + 0.37f * static_cast<float>(i % 3);
            l.AddRect({x, y, 24 * s, 32 * s}, Color::White(), {1, i}, balloon.get());
        }
        const float a = 0.3f + t;
        const Vec2 c{250, 60 - 8 * t};
        const auto at = [&](float dx, float dy) {
            return c + Vec2{dx * std::cos(a) - dy * std::sin(a), dx * std::sin(a) + dy * std::cos(a)};
        };
        l.AddQuad(balloon.get(), {0, 0, 1, 1}, {at(-12, -16), at(12, -16), at(12, 16), at(-12, 16)}, Color::White(),
                  {1, 10});
        l.AddRect({60 + 5 * t, 40, 30, 30}, Color(1, 0.8f, 0.2f, 0.7f), {1, 11}, nullptr, {0, 0, 1, 1},
                  BlendMode::Additive);
    }
    std::shared_ptr<Texture> Whole(const DrawList& l) {
        renderer->Render(l, Color::Hex(0x3366aa));
        return renderer->ReadPixels();
    }
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Texture> balloon, sky;
};

TEST_F(PartialRedrawTest, RegionsRedrawnOverTheLastFrameEqualAWholeRedraw) {
    DrawList previous, next;
    for (const float t : {0.0f, 0.13f, 0.5f, 0.51f, 1.7f}) {
        SCOPED_TRACE(t);
        Scene(previous, t);
        Scene(next, t + 0.07f);
        Whole(previous);  // uploads the pictures: they are painted no longer
        std::vector<uint32_t> order;
        std::vector<ItemPrint> a, b;
        previous.SortedOrder(order);
        PrintItems(previous, order, kScreen, a);
        next.SortedOrder(order);
        PrintItems(next, order, kScreen, b);
        // The sky, the hills and the panel lead both frames: kept as one picture.
        const std::size_t backdrop = UnchangedLead(a, b);
        ASSERT_EQ(backdrop, 3u);
        renderer->RenderKeeping(previous, Color::Hex(0x3366aa), backdrop);
        DirtyRegion region;
        DiffFrames(a, b, kScreen, 1.0f, 16, region, backdrop);
        ASSERT_FALSE(region.whole);
        ASSERT_FALSE(region.rects.empty());
        renderer->RenderRegions(next, Color::Hex(0x3366aa), region.rects, backdrop);
        const auto partial = renderer->ReadPixels();
        const auto whole = Whole(next);
        ASSERT_NE(partial, nullptr);
        ASSERT_NE(whole, nullptr);
        int differing = 0;
        for (int y = 0; y < kScreen.h; ++y)
            for (int x = 0; x < kScreen.w; ++x)
                if (!(partial->GetPixel(x, y) == whole->GetPixel(x, y)) && differing++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " differs";
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(PartialRedrawTest, OffTheSoftwareRendererRegionsDrawTheWholeFrame) {
    renderer.reset();
    renderer = SoftwareRenderer(false);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->KeepsFrame());
    DrawList l;
    Scene(l, 0);
    const auto whole = Whole(l);
    // A region call on an output that keeps no frame must not leave the rest undrawn.
    renderer->RenderRegions(l, Color::Hex(0x3366aa), std::vector<PixelRect>{{0, 0, 10, 10}}, 0);
    const auto again = renderer->ReadPixels();
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(std::ranges::equal(whole->Pixels(), again->Pixels()));
}

TEST_F(PartialRedrawTest, RegionsHoldEveryPictureTheyReachIntoUnlessItIsTheKeptBackdrop) {
    auto picture = Texture::Create(4, 4, {255, 255, 255, 255});
    const auto scene = [&](DrawList& l, float x) {
        l.AddRect({0, 0, 320, 180}, Color::White(), {0, 0}, picture.get());  // the sky
        l.AddRect({100, 100, 40, 40}, Color::White(), {0, 1}, picture.get());
        l.AddRect({x, 90, 20, 20}, Color(1, 0, 0), {0, 2});
    };
    DrawList before, after;
    scene(before, 80);
    scene(after, 82);
    Whole(before);  // uploads the picture: it is painted no longer
    // Without a backdrop the sky is cut by any region, which grows to the whole screen.
    EXPECT_TRUE(Diff(before, after, 0.5f, 0).whole);
    // With the sky kept, the region grows only over the picture it reached into.
    const DirtyRegion region = Diff(before, after, 0.5f, 1);
    EXPECT_FALSE(region.whole);
    EXPECT_EQ(Sorted(region.rects), Sorted({{79, 89, 62, 52}}));
}

// ---- choosing -------------------------------------------------------------------------------------

// Counts what the scene renderer asks of a frame-keeping output, and passes it on.
class CountingOutput : public FrameOutput {
public:
    explicit CountingOutput(Renderer& r) : real(r) {}
    void Render(const DrawList& l, Color c) override {
        ++wholes;
        real.Render(l, c);
    }
    bool KeepsFrame() const override { return real.KeepsFrame(); }
    void RenderKeeping(const DrawList& l, Color c, std::size_t backdrop) override {
        ++wholes;
        real.RenderKeeping(l, c, backdrop);
    }
    void RenderRegions(const DrawList& l, Color c, std::span<const PixelRect> r, std::size_t backdrop) override {
        ++partials;
        regions.assign(r.begin(), r.end());
        real.RenderRegions(l, c, r, backdrop);
    }
    Renderer& real;
    int wholes = 0, partials = 0;
    std::vector<PixelRect> regions;
};

class PartialFrameChoiceTest : public TestWorld {};

TEST_F(PartialFrameChoiceTest, SmallChangesRedrawRegionsAndEverythingElseTheWholeFrame) {
    Screen::SetSize(kScreen.w, kScreen.h);
    auto renderer = SoftwareRenderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->KeepsFrame());
    SceneRenderer& sr = E().Module<SceneRenderer>();
    sr.drawEveryFrame = true;  // as on the desktop
    CountingOutput out(*renderer);
    sr.SetRenderer(&out);
    SceneObject* cam = Make("Camera");
    cam->transform().SetPosition({0, 0, -10});
    Camera* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 9;  // 10 pixels a unit at 180 pixels high
    auto dot = Sprite::Whole("dot", Texture::Create(10, 10, {255, 0, 0, 255}), {0.5f, 0.5f}, 10);
    SceneObject* balloon = Make("Balloon");
    balloon->AddComponent<SpriteRenderer>()->sprite = dot;

    Frames(1);
    EXPECT_EQ(out.wholes, 1);  // nothing to compare with yet

    balloon->transform().SetPosition({1, 0, 0});
    Frames(1);
    EXPECT_EQ(out.partials, 1);
    ASSERT_EQ(out.regions.size(), 1u);
    EXPECT_EQ(out.regions[0], (PixelRect{154, 84, 22, 12}));  // where it was and where it is now

    Frames(3);  // unchanged frames are not drawn at all
    EXPECT_EQ(out.wholes + out.partials, 2);

    sr.RedrawNextFrame();  // the window lost its picture
    Frames(1);
    EXPECT_EQ(out.wholes, 2);

    camera->backgroundColor = Color(0, 1, 0);
    Frames(1);
    EXPECT_EQ(out.wholes, 3);

    balloon->transform().SetLocalScale({30, 30, 1});  // most of the screen
    Frames(1);
    EXPECT_EQ(out.wholes, 4);
    sr.SetRenderer(nullptr);
}

}  // namespace

}  // namespace partial_redraw_test
