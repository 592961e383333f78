// Frame cost of the tween phase: 1,000 objects moving back and forth, 100 looping sequences and
// 100 shakes, with the heap allocations per frame in the steady state (expected: none).
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/anim/Tween.h"

namespace {

void BM_Tweens1000Objects(benchmark::State& state) {
    engine::Engine e(engine::EngineConfig{.seed = 1, .headless = true});
    for (int i = 0; i < 1000; ++i) {
        engine::SceneObject* o = e.CreateObject("tweened");
        engine::DoLocalMove(o->transform(), {5, 3, 0}, 1.0f + 0.001f * static_cast<float>(i))
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
        if (i % 10 == 0) {
            engine::Sequence s = engine::MakeSequence();
            s.Append(engine::DoScale(o->transform(), 1.2f, 0.2f))
                .Append(engine::DoScale(o->transform(), 1.0f, 0.2f))
                .AppendInterval(0.3f)
                .AppendCallback([] {});
            s.SetLoops(-1);
            engine::DoShakeRotation(o->transform(), 0.5f, {0, 0, 15}).SetLoops(-1);
        }
    }
    for (int i = 0; i < 120; ++i) e.Step(1.0 / 60.0);  // reach the steady state
    const size_t before = bench::Allocations();
    size_t frames = 0;
    for (auto _ : state) {
        e.Step(1.0 / 60.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames ? frames : 1);
    state.counters["tweens"] = static_cast<double>(engine::Tweens().ActiveCount());
}
BENCHMARK(BM_Tweens1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
