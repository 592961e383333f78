// Update cost against the number of balloons: each balloon is a trigger circle without a body of its
// own, carried up by its transform under a spawner, as the games make them, and dropped pictures
// fall as dynamic bodies through them. BM_UpdateWithBalloons keeps the crowding of a game
// screen (the field widens with the count): its "time_per_balloon" should stay flat. The one-screen
// variant packs every count into the same field, so its cost per balloon also measures crowding
// (the physics library's pair finding around each moved shape).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace {

constexpr float kHalfHeight = 5;

struct Rise : engine::Component, engine::PhysicsCallbacks2D {
    TOBBI_COMPONENT(Rise)
    float speed = 1;
    int touches = 0;
    void OnUpdate() override {
        engine::Vec3 p = transform().localPosition();
        p.y += speed * engine::Time::deltaTime();
        if (p.y > kHalfHeight + 1) p.y = -kHalfHeight - 1;
        transform().SetLocalPosition(p);
    }
    void OnTriggerEnter2D(engine::Collider2D&) override { ++touches; }
};

struct Drop : engine::Component {
    TOBBI_COMPONENT(Drop)
    void OnFixedUpdate() override {
        if (transform().position().y < -kHalfHeight - 2) transform().SetPosition({transform().position().x, kHalfHeight, 0});
    }
};

void RunBalloons(benchmark::State& state, float halfWidth, int dropped) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine e(engine::EngineConfig{.seed = 1, .headless = true});
    engine::SceneObject* spawner = e.CreateObject("Spawner");
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* o = e.CreateObject("Balloon" + std::to_string(i));
        o->transform().SetParent(&spawner->transform());
        // Spread over the field by a fixed scramble, so every count fills the same area.
        const float fx = static_cast<float>((i * 37) % 101) / 101.0f, fy = static_cast<float>((i * 61) % 97) / 97.0f;
        o->transform().SetLocalPosition({(fx * 2 - 1) * halfWidth, (fy * 2 - 1) * (kHalfHeight + 1), 0});
        o->transform().SetLocalScale({1.3f, 1.3f, 1});
        auto* c = o->AddComponent<engine::CircleCollider2D>();
        c->radius = 0.82f;
        c->offset = {0, 0.98f};
        c->isTrigger = true;
        o->AddComponent<Rise>()->speed = 0.8f + static_cast<float>(i % 5) * 0.1f;
        for (const char* part : {"Thread", "Body", "Attachment"})
            e.CreateObject(part)->transform().SetParent(&o->transform(), false);
    }
    for (int i = 0; i < dropped; ++i) {
        engine::SceneObject* o = e.CreateObject("Dropped" + std::to_string(i));
        const float at = (static_cast<float>(i) + 0.5f) / static_cast<float>(dropped);
        o->transform().SetPosition({(at * 2 - 1) * halfWidth, kHalfHeight * (1 - 2 * at), 0});
        o->AddComponent<engine::Rigidbody2D>();
        o->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
        o->AddComponent<Drop>();
    }
    for (int i = 0; i < 120; ++i) e.Step(1.0 / 60.0);  // reach the steady state
    for (auto _ : state) e.Step(1.0 / 60.0);
    state.counters["balloons"] = count;
    state.counters["time_per_balloon"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

// About twenty balloons and two dropped pictures to a 18 x 12 screen, as the busiest games show them.
void BM_UpdateWithBalloons(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    RunBalloons(state, 9.0f * static_cast<float>(count) / 20.0f, std::max(count / 10, 1));
}
BENCHMARK(BM_UpdateWithBalloons)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

// Every count on one 18 x 12 screen with four dropped pictures.
void BM_UpdateWithBalloonsOnOneScreen(benchmark::State& state) { RunBalloons(state, 9.0f, 4); }
BENCHMARK(BM_UpdateWithBalloonsOnOneScreen)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
