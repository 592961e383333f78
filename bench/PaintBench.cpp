// Colouring's hot paths: finding the areas of a large line drawing (on every core and on one),
// and a bucket fill of a large area, one frame at a time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/paint/AreaMap.h"
#include "engine/paint/BucketFill.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

constexpr int kSide = 2048;

// A 2048x2048 colouring page: a 25x25 grid of cells drawn with 4-pixel dark lines, and a ring in
// every fortieth cell, which splits it in two: 625 + 16 = 641 areas.
std::shared_ptr<Texture> GridPage() {
    auto page = Texture::Create(kSide, kSide, {255, 255, 255, 255});
    auto px = page->Pixels();
    const auto dark = [&](int x, int y) {
        uint8_t* d = &px[(static_cast<size_t>(y) * kSide + x) * 4];
        d[0] = d[1] = d[2] = 34;
    };
    const int cells = 25;
    const float cell = static_cast<float>(kSide) / cells;
    for (int i = 0; i <= cells; ++i) {
        const int at = std::min(kSide - 4, static_cast<int>(i * cell));
        for (int a = 0; a < kSide; ++a)
            for (int k = 0; k < 4; ++k) dark(at + k, a), dark(a, at + k);
    }
    for (int c = 0; c < cells * cells; c += 40) {
        const float cx = (c % cells + 0.5f) * cell, cy = (static_cast<float>(c / cells) + 0.5f) * cell;
        for (int y = static_cast<int>(cy - 30); y < cy + 30; ++y)
            for (int x = static_cast<int>(cx - 30); x < cx + 30; ++x)
                if (std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - 22) < 2.5f) dark(x, y);
    }
    return page;
}

void BM_AreaFinding(benchmark::State& state) {
    static const auto page = GridPage();
    const AreaFindOptions options{.threads = static_cast<int>(state.range(0))};
    size_t areas = 0;
    for (auto _ : state) {
        AreaMap map = AreaMap::Find(*page, options);
        areas = map.Areas().size();
        benchmark::DoNotOptimize(map);
    }
    state.counters["areas"] = static_cast<double>(areas);
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
// 0: a thread per core.
BENCHMARK(BM_AreaFinding)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fill of one area covering most of a 2048x2048 page, from near a corner, over a second of
// frames: the time per frame is what a frame of the game spends on it.
void BM_BucketFillFrames(benchmark::State& state) {
    static const auto page = [] {
        auto p = Texture::Create(kSide, kSide, {255, 255, 255, 255});
        for (int y = 0; y < kSide; ++y) p->SetPixel(kSide / 2, y, {0, 0, 0, 255});  // two large halves
        return p;
    }();
    static const AreaMap map = AreaMap::Find(*page);
    auto canvas = Texture::Create(kSide, kSide);
    constexpr int kFrames = 60;
    for (auto _ : state) {
        BucketFill fill(map, 0, {100, 1900}, 1.0f, {255, 0, 0, 255});
        int frames = 0;
        while (!fill.Step(1.0f / kFrames, *canvas) && frames < 2 * kFrames) ++frames;
        benchmark::DoNotOptimize(canvas->Pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);  // items: frames
    state.counters["pixels"] = static_cast<double>(map.Areas()[0].pixels);
}
BENCHMARK(BM_BucketFillFrames)->Unit(benchmark::kMillisecond);

}  // namespace
