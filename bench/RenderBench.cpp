// The renderer's hot paths: a frame of many sprites, a home view redrawn whole or only where a few
// balloons moved, and uploading a painted texture.
// Each runs on the driver headless picks by itself (OpenGL on Mesa's llvmpipe where present) and
// on SDL's software renderer, the fallback.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AllocCounter.h"
#include "DrawHelpers.h"
#include "engine/render/DrawList.h"
#include "engine/backend/Renderer.h"
#include "engine/render/FrameOutput.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;
using bench::Disc;
using bench::Finish;

const char* DriverFor(int64_t arg) { return arg == 1 ? "software" : nullptr; }

std::unique_ptr<Renderer> MakeHeadless(const char* driver, int width, int height) {
    if (driver)
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, driver, SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    RendererConfig config;
    config.headless = true;
    config.width = width;
    config.height = height;
    auto renderer = Renderer::Create(config);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    return renderer;
}

std::shared_ptr<SpriteAtlas> Balloons() {
    return SpriteAtlas::Pack("balloons", {{"red", Disc(96, {230, 40, 40, 255})},
                                          {"green", Disc(96, {40, 200, 60, 255})},
                                          {"blue", Disc(96, {40, 90, 230, 255})},
                                          {"yellow", Disc(96, {250, 210, 30, 255})}});
}

// 200 sprites drifting across a 1280x720 screen in four sorting orders.
void FillSprites(DrawList& list, const SpriteAtlas& atlas, int frame) {
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 200; ++i) {
        const float x = next() * 1280, y = 720 - std::fmod(next() * 720 + frame * 2.0f, 720.0f);
        const float angle = next() * 30 - 15 + frame * 0.5f;
        const Sprite& sprite = *atlas.Sprites()[i % atlas.Sprites().size()];
        // 100 pixels a unit, drawn at one screen pixel per texture pixel.
        const Mat4 toScreen = Mat4::TRS({x, y, 0}, {0, 0, angle}, {100, -100, 1});
        list.AddSprite(sprite, toScreen, Color::White(), {3, i % 4});
    }
}

void BM_Render200Sprites(benchmark::State& state) {
    auto renderer = MakeHeadless(DriverFor(state.range(0)), 1280, 720);
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    const auto atlas = Balloons();
    DrawList list;
    int frame = 0;
    const auto draw = [&] {
        list.Clear();
        FillSprites(list, *atlas, frame++);
        renderer->Render(list, Color::Hex(0x9AD8F0));
        renderer->Present();
        Finish(*renderer);
    };
    for (int i = 0; i < 5; ++i) draw();  // settle buffers and upload the atlas
    const std::size_t before = bench::Allocations();
    for (auto _ : state) draw();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.SetLabel(renderer->DriverName());
}
BENCHMARK(BM_Render200Sprites)->Arg(0)->Arg(1)->ArgName("software")->Unit(benchmark::kMillisecond);

// Building the list alone, the part that scales with the scene.
void BM_Build200SpriteDrawList(benchmark::State& state) {
    const auto atlas = Balloons();
    DrawList list;
    std::vector<uint32_t> order;
    int frame = 0;
    for (auto _ : state) {
        list.Clear();
        FillSprites(list, *atlas, frame++);
        list.SortedOrder(order);
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_Build200SpriteDrawList)->Unit(benchmark::kMicrosecond);

// A 1024x1024 painted texture, with `side` x `side` pixels of it changed before every frame
// (0: nothing changed, which is the cost of the frame without the upload). It is drawn small so
// that the upload, not the filling of pixels, is what the time shows.
void BM_UploadChangedTexture(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    auto renderer = MakeHeadless(DriverFor(state.range(1)), 1280, 720);
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    const auto canvas = Texture::Create(1024, 1024, {255, 255, 255, 255});
    DrawList list;
    list.AddRect({0, 0, 64, 64}, Color::White(), {}, canvas.get());
    renderer->Render(list, Color::Black());
    uint8_t shade = 0;
    for (auto _ : state) {
        if (side > 0) {
            ++shade;
            canvas->SetPixel(0, 0, {shade, 0, 0, 255});
            canvas->MarkDirty({0, 0, side, side});
        }
        renderer->Render(list, Color::Black());
        Finish(*renderer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * side * side * 4);
    state.SetLabel(renderer->DriverName());
}
BENCHMARK(BM_UploadChangedTexture)
    ->ArgsProduct({{0, 64, 1024}, {0, 1}})
    ->ArgNames({"side", "software"})
    ->Unit(benchmark::kMillisecond);

// A home view at 1280x720: a filtered sky over the whole screen, hills, clouds, the play button,
// and 10 balloons of which the first `moving` rise a little every frame.
void FillHomeView(DrawList& list, const Texture& sky, const SpriteAtlas& atlas, int moving, int frame) {
    list.Clear();
    list.AddRect({0, 0, 1280, 720}, Color::White(), {0, 0}, &sky);
    static constexpr Vec2 kHills[] = {{0, 600}, {400, 520}, {900, 580}, {1280, 500}};
    list.AddLine(kHills, 120, Color(0.3f, 0.7f, 0.3f), {0, 1});
    for (int i = 0; i < 4; ++i)
        list.AddRect({80.0f + 300 * i, 60.0f + 20 * (i % 2), 180, 70}, Color(1, 1, 1, 0.9f), {0, 2},
                     atlas.Sprites()[0]->texture.get(), atlas.Sprites()[0]->UvRect());
    for (int i = 0; i < 10; ++i) {
        const float rise = i < moving ? std::fmod(frame * 1.5f, 600.0f) : 0;
        const Sprite& sprite = *atlas.Sprites()[i % atlas.Sprites().size()];
        const Mat4 toScreen = Mat4::TRS({60.0f + 120 * i, 650.0f - 30 * (i % 4) - rise, 0}, {0, 0, 0}, {120, -150, 1});
        list.AddSprite(sprite, toScreen, Color::White(), {1, i});
    }
    list.AddRect({540, 260, 200, 200}, Color(1, 0.6f, 0.1f), {2, 0});
}

void BM_HomeViewFrame(benchmark::State& state) {
    const int moving = static_cast<int>(state.range(0));
    auto renderer = MakeHeadless("software", 1280, 720);
    if (!renderer || !renderer->KeepsFrame()) {
        state.SkipWithError("no software renderer");
        return;
    }
    const auto atlas = Balloons();
    auto sky = Texture::Create(64, 36);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 64; ++x) sky->SetPixel(x, y, {static_cast<uint8_t>(120 + y * 2), 200, 240, 255});
    const PixelRect screen{0, 0, 1280, 720};
    DrawList list;
    PartialFrames frames;
    int frame = 0;
    double regionShare = 0;
    const auto draw = [&] {
        FillHomeView(list, *sky, *atlas, moving, frame++);
        // Nothing moving stands for the whole frame every time, as on an output that keeps none.
        frames.Draw(*renderer, list, Color::Hex(0x9AD8F0), screen, moving > 0);
        const DirtyRegion& redrawn = frames.LastRedraw();
        if (redrawn.whole) regionShare += 1;
        for (const PixelRect& r : redrawn.rects) regionShare += double(r.w) * r.h / (1280.0 * 720.0);
        renderer->Present();
    };
    for (int i = 0; i < 5; ++i) draw();
    regionShare = 0;
    const std::size_t before = bench::Allocations();
    for (auto _ : state) draw();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["redrawn share"] = benchmark::Counter(regionShare, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HomeViewFrame)->Arg(0)->Arg(2)->Arg(5)->ArgName("moving")->Unit(benchmark::kMillisecond);

}  // namespace
