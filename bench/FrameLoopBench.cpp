// Frame cost of the bare frame loop: 1,000 objects with two updating components each.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocCounter.h"
#include "engine/core/Engine.h"

namespace {

// Two light components share each object: this one rewrites its rotation and Drifter its position,
// so every frame changes every transform. Drifter also takes fixed updates, which brings that path
// into the measured step. Objects are created and warmed up before the timed loop.
struct Spinner : engine::Component {
    TOBBI_COMPONENT(Spinner)
    float angle = 0;
    void OnUpdate() override {
        angle += 90.0f * engine::Time::deltaTime();
        transform().SetLocalEulerAngles({0, 0, angle});
    }
};

struct Drifter : engine::Component {
    TOBBI_COMPONENT(Drifter)
    void OnUpdate() override {
        engine::Vec3 p = transform().localPosition();
        p.y += 0.5f * engine::Time::deltaTime();
        // Wrapping keeps positions bounded however many iterations run: 12 units at 0.5 a second
        // is one trip in 24 simulated seconds.
        if (p.y > 6) p.y = -6;
        transform().SetLocalPosition(p);
    }
    void OnFixedUpdate() override { ++steps; }
    int steps = 0;
};

void BM_FrameLoop1000Objects(benchmark::State& state) {
    engine::Engine e(engine::EngineConfig{.seed = 1, .headless = true});
    for (int i = 0; i < 1000; ++i) {
        engine::SceneObject* o = e.CreateObject("o" + std::to_string(i));
        o->AddComponent<Spinner>();
        o->AddComponent<Drifter>();
    }
    for (int i = 0; i < 120; ++i) e.Step(1.0 / 60.0);  // reach the steady state
    const size_t before = bench::Allocations();
    size_t frames = 0;
    for (auto _ : state) {
        e.Step(1.0 / 60.0);
        ++frames;
    }
    // Already a per-frame average, so it is a plain counter; the fallback divisor of 1 avoids
    // dividing by zero when no frame ran.
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames ? frames : 1);
    state.counters["objects"] = static_cast<double>(e.LiveObjectCount());
}
BENCHMARK(BM_FrameLoop1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
