// Painting a revealed picture on the CPU: a 1,000-pixel swipe of a 64-pixel brush into a 1024x1024
// coverage mask, composing the changed rectangle into the picture's texture, and uploading it.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backend/Renderer.h"
#include "engine/render/DrawList.h"
#include "engine/render/MaskedPicture.h"

namespace {

using namespace engine;

// A diagonal swipe of 1,000 pixels, one polyline point every 10 pixels, as finger following sends it.
std::vector<Vec2> Swipe() {
    std::vector<Vec2> points;
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        points.push_back({12 + 707 * t, 12 + 707 * t});
    }
    return points;
}

void BM_MaskSwipe(benchmark::State& state) {
    CoverageMask mask(1024, 1024);
    const CoverageBrush brush = CoverageBrush::Round(64);
    const auto points = Swipe();
    for (auto _ : state) {
        mask.Clear();
        benchmark::DoNotOptimize(mask.StampPolyline(brush, points));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MaskSwipe)->Unit(benchmark::kMillisecond);

// The swipe, the picture composed through the changed rectangle, and (with a renderer) its upload.
void BM_MaskSwipeComposeUpload(benchmark::State& state) {
    RendererConfig config;
    config.headless = true;
    config.width = 1280;
    config.height = 720;
    if (state.range(0) == 1) SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    auto renderer = Renderer::Create(config);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    const auto picture = Texture::Create(1024, 1024, {240, 90, 60, 255});
    MaskedPicture revealed(picture, {0, 0, 1024, 1024});
    const CoverageBrush brush = CoverageBrush::Round(64);
    const auto points = Swipe();
    DrawList list;
    list.AddRect({0, 0, 512, 512}, Color::White(), {}, revealed.Output().get());
    revealed.Apply();
    renderer->Render(list, Color::Black());
    int64_t bytes = 0;
    for (auto _ : state) {
        revealed.Mask().StampPolyline(brush, points);
        const PixelRect r = revealed.Apply();
        bytes += static_cast<int64_t>(r.w) * r.h * 4;
        renderer->Render(list, Color::Black());
        SDL_Rect one{0, 0, 1, 1};
        uint32_t pixel = 0;
        SDL_RenderReadPixels(SDL_GetRenderer(renderer->Window()), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
    state.SetBytesProcessed(bytes);
    state.SetLabel(renderer->DriverName());
}
BENCHMARK(BM_MaskSwipeComposeUpload)->Arg(0)->Arg(1)->ArgName("software")->Unit(benchmark::kMillisecond);

}  // namespace
