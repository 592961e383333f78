#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "TempFolder.h"
#include "VantroBase/GameTemplates/Coloring/Scripts/SavedPicture.h"
#include "engine/render/Texture.h"

using namespace VantroBase::GameTemplates::Coloring;

namespace {

// A page of the colouring game's size cut into a grid of square areas, each painted its own
// colour, with a one-pixel outline between them: what pressing done puts together and writes.
struct Page {
    int side = 0;
    std::shared_ptr<engine::Texture> paint, outlines;
    std::vector<std::vector<engine::AreaSpan>> areas;
};

Page MakePage(int side, int perRow) {
    Page page;
    page.side = side;
    const int cell = side / perRow;
    page.paint = engine::Texture::Create(side, side);
    page.outlines = engine::Texture::Create(side, side);
    for (int j = 0; j < perRow; ++j)
        for (int i = 0; i < perRow; ++i) {
            const auto shade = static_cast<uint8_t>(40 + (i * 37 + j * 61) % 200);
            std::vector<engine::AreaSpan> spans;
            for (int y = j * cell + 1; y < (j + 1) * cell; ++y) {
                spans.push_back({y, i * cell + 1, (i + 1) * cell});
                for (int x = i * cell + 1; x < (i + 1) * cell; ++x)
                    page.paint->SetPixel(x, y, {shade, 120, static_cast<uint8_t>(255 - shade), 255});
            }
            page.areas.push_back(std::move(spans));
            for (int k = 0; k < cell; ++k) {
                page.outlines->SetPixel(i * cell + k, j * cell, {30, 30, 30, 255});
                page.outlines->SetPixel(i * cell, j * cell + k, {30, 30, 30, 255});
            }
        }
    return page;
}

}  // namespace

// One save from the areas to the file on disk, for a 1024-pixel page of 16 areas and a 2048-pixel
// page of 64.
static void BM_SaveColouredPicture(benchmark::State& state) {
    const Page page = MakePage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TempFolder folder("tobbi-bench-save");
    const auto path = folder / "SaveFiles" / "Page" / "picture.png";
    for (auto _ : state) {
        engine::Texture canvas(page.side, page.side);
        for (const auto& spans : page.areas) savedpicture::ClaimArea(canvas, *page.paint, spans);
        savedpicture::LayOutlines(canvas, *page.outlines);
        if (!savedpicture::Write(canvas, path)) state.SkipWithError("the save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_SaveColouredPicture)->Args({1024, 4})->Args({2048, 8})->Unit(benchmark::kMillisecond);
