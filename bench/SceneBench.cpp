// Frame cost of a busy scene at 1280x720: 200 drifting, turning sprites in four sorting orders (100
// of them balloons with kinematic bodies and circle colliders, moved by code, as balloon games move
// theirs) and 20 looping particle effects, seen by one camera. The whole frame is timed (engine step with its
// update, the scene renderer's draw-list build, the headless render), on the driver headless picks
// by itself (OpenGL on Mesa's llvmpipe where present) and on SDL's software renderer; the build of
// the draw list is also timed alone.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AllocCounter.h"
#include "DrawHelpers.h"
#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/backend/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/core/Screen.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace engine;
using bench::Disc;
using bench::Finish;

struct Drift : Component {
    TOBBI_COMPONENT(Drift)
    float speed = 1;
    float spin = 10;
    void OnUpdate() override {
        Vec3 p = transform().localPosition();
        p.y += speed * Time::deltaTime();
        if (p.y > 7) p.y = -7;
        transform().SetLocalPosition(p);
        transform().SetLocalEulerAngles({0, 0, transform().localEulerAngles().z + spin * Time::deltaTime()});
    }
};

// The scene: its engine, camera, sprites and effects.
struct BusyScene {
    Engine engine{EngineConfig{.seed = 7, .headless = true}};
    std::shared_ptr<SpriteAtlas> atlas = SpriteAtlas::Pack(
        "balloons", {{"red", Disc(96, {230, 40, 40, 255})},
                     {"green", Disc(96, {40, 200, 60, 255})},
                     {"blue", Disc(96, {40, 90, 230, 255})},
                     {"yellow", Disc(96, {250, 210, 30, 255})}});

    BusyScene() {
        Screen::SetSize(1280, 720);
        SceneObject* cam = engine.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        Random& random = engine.random();
        for (int i = 0; i < 200; ++i) {
            SceneObject* o = engine.CreateObject("balloon " + std::to_string(i));
            o->transform().SetPosition({random.Range(-10.0f, 10.0f), random.Range(-6.0f, 6.0f), 0});
            auto* r = o->AddComponent<SpriteRenderer>();
            r->sprite = atlas->Sprites()[static_cast<size_t>(i) % atlas->Sprites().size()];
            r->sortingOrder = i % 4;
            if (i < 100) {
                o->AddComponent<Rigidbody2D>()->bodyType = BodyType2D::Kinematic;
                o->AddComponent<CircleCollider2D>()->radius = 0.45f;
            }
            auto* d = o->AddComponent<Drift>();
            d->speed = random.Range(0.5f, 2.0f);
            d->spin = random.Range(-30.0f, 30.0f);
        }
        for (int i = 0; i < 20; ++i) {
            SceneObject* o = engine.CreateObject("sparkles " + std::to_string(i));
            o->transform().SetPosition({random.Range(-9.0f, 9.0f), random.Range(-5.0f, 5.0f), 0});
            auto* ps = o->AddComponent<ParticleSystem>();
            ps->looping = true;
            ps->rateOverTime = 40;
            ps->startLifetime = {0.6f, 1.0f};
            ps->startSpeed = {1, 3};
            ps->startSize = {0.1f, 0.3f};
            ps->gravityModifier = 0.3f;
            ps->startColor = {Color(1, 0.8f, 0.2f), Color(1, 0.3f, 0.6f), true};
            ps->sortingLayerName = "Foreground";
        }
    }
    ~BusyScene() { Screen::Reset(); }
    SceneRenderer& scene() { return engine.Module<SceneRenderer>(); }
};

std::unique_ptr<Renderer> MakeHeadless(bool software) {
    if (software)
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    RendererConfig config;
    config.headless = true;
    config.width = 1280;
    config.height = 720;
    auto renderer = Renderer::Create(config);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    return renderer;
}

// Whole frames of the busy scene; `paused` stops its clock (time scale 0) after the warm-up, so
// that every timed frame shows the picture the last one did.
void SceneFrames(benchmark::State& state, bool paused) {
    auto renderer = MakeHeadless(state.range(0) == 1);
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    BusyScene s;
    s.scene().SetRenderer(renderer.get());
    s.scene().drawEveryFrame = true;
    const auto frame = [&] {
        s.engine.Step(1.0 / 60.0);
        renderer->Present();
        Finish(*renderer);
    };
    for (int i = 0; i < 120; ++i) frame();  // effects reach their steady particle count
    if (paused) {
        s.engine.time().timeScale = 0;
        for (int i = 0; i < 2; ++i) frame();
    }
    const size_t before = bench::Allocations();
    for (auto _ : state) frame();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["drawn"] = static_cast<double>(s.scene().LastDrawnCount());
    state.SetLabel(renderer->DriverName());
}

void BM_SceneFrame200Sprites20Effects100Bodies(benchmark::State& state) { SceneFrames(state, false); }
BENCHMARK(BM_SceneFrame200Sprites20Effects100Bodies)->Arg(0)->Arg(1)->ArgName("software")->Unit(benchmark::kMillisecond);

void BM_SceneFrameNothingChanged(benchmark::State& state) { SceneFrames(state, true); }
BENCHMARK(BM_SceneFrameNothingChanged)->Arg(0)->Arg(1)->ArgName("software")->Unit(benchmark::kMillisecond);

// The CPU side alone: sorting, culling and filling the draw list.
void BM_SceneDrawListBuild(benchmark::State& state) {
    BusyScene s;
    for (int i = 0; i < 120; ++i) s.engine.Step(1.0 / 60.0);
    DrawList list;
    s.scene().BuildDrawList(list);
    const size_t before = bench::Allocations();
    for (auto _ : state) {
        s.scene().BuildDrawList(list);
        benchmark::DoNotOptimize(list.Items().data());
    }
    state.counters["allocs/build"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
}
BENCHMARK(BM_SceneDrawListBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
