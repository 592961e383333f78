// One physics step of a 35-point rope (the pull, then 50 constraint passes over the chain) while
// its hook swings, and the frame that redraws its line, stepped through the frame loop as the game does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AllocCounter.h"
#include "balloons/core/Rope.h"
#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"

namespace {

void BM_RopeFixedStep(benchmark::State& state) {
    engine::Engine e(engine::EngineConfig{.seed = 1, .headless = true});
    engine::SceneObject* hook = e.CreateObject("Hook");
    hook->transform().SetPosition({0, 4, 0});
    engine::SceneObject* o = e.CreateObject("Rope");
    auto* line = o->AddComponent<engine::LineRenderer>();
    std::vector<engine::Vec3> points;
    for (int i = 0; i < 35; ++i) points.push_back({0, 4 - 0.25f * static_cast<float>(i), 0});
    line->SetPositions(points);
    auto* rope = o->AddComponent<Rope>();
    rope->anchorPoint = hook;
    rope->canSimulate = true;
    for (int i = 0; i < 50; ++i) e.Step(0.02);
    const size_t before = bench::Allocations();
    size_t steps = 0;
    for (auto _ : state) {
        hook->transform().SetPosition({0.6f * std::sin(0.05f * static_cast<float>(steps)), 4, 0});
        e.Step(0.02);  // one physics step per frame
        ++steps;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(steps ? steps : 1);
}
BENCHMARK(BM_RopeFixedStep)->Unit(benchmark::kMicrosecond);

}  // namespace
