// Frame cost of a plain balloon game (letters) in its steady state, after two minutes of play, with
// the number of live objects then: the real content, the real app, no touches.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocCounter.h"
#include "app/AppSetup.h"
#include "app/PluginManager.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/platform/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/backend/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/core/Screen.h"
#include "screens/CategoryManager.h"

namespace {

using namespace engine;

// Takes the app headless into a running letters game, then times single steps of a sixtieth of a
// second. The benchmark argument decides whether a renderer is created and every frame drawn, so
// the gap between the two runs is the cost of drawing. Loading, the scene switch and the long play
// all come before the timed loop.
void BM_LettersGameSteadyState(benchmark::State& state) {
    const bool draw = state.range(0) == 1;
    datafolder::SetOverride(std::filesystem::temp_directory_path() / "tobbi-bench-data");
    Screen::SetSize(1280, 720);
    // Declared outside the block below so that it outlives the engine, whose scene renderer is
    // given only a raw pointer to it.
    std::unique_ptr<Renderer> renderer;
    if (draw) {
        RendererConfig config;
        config.headless = true;
        renderer = Renderer::Create(config);
    }
    {
        Engine e(EngineConfig{.seed = 3, .headless = true});
        if (!app::SetUpContent(e)) {
            state.SkipWithError("no content (build the content target first)");
            return;
        }
        e.Module<ColliderRaycaster>();
        SceneRenderer& scene = e.Module<SceneRenderer>();
        scene.SetRenderer(renderer.get());
        scene.drawEveryFrame = draw;
        e.scenes().LoadSceneAsync(0);
        // Gives the asynchronous load simulated time to finish before PluginManager::Instance is
        // used.
        e.Advance(3.5);
        CategoryManager::SelectedCategory = "Letters";
        PluginManager::Instance->SwitchSceneAndWait(GameScenes::GameScene, true);
        e.Advance(120.0);  // two minutes of balloons
        const size_t before = bench::Allocations();
        for (auto _ : state) e.Step(1.0 / 60.0);
        // The counter holds the total and kAvgIterations divides it by the frames timed: 600
        // allocations over 300 frames show as 2.
        state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before),
                                                            benchmark::Counter::kAvgIterations);
        state.counters["objects"] = static_cast<double>(e.LiveObjectCount());
        state.SetLabel(draw && renderer ? renderer->DriverName() : "no drawing");
    }
    datafolder::ClearOverride();
}
BENCHMARK(BM_LettersGameSteadyState)->Arg(0)->Arg(1)->ArgName("draw")->Unit(benchmark::kMicrosecond);

}  // namespace
