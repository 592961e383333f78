// Physics step cost of 100 dynamic bodies in a walled box, with a trigger zone and a listener per
// body, stepped through the frame loop as the game does.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace {

// Counts the stay callbacks for collisions and triggers, so that delivering them is part of the
// measured step. The benchmark puts one on each of 100 bodies, half circles and half boxes, around
// a central trigger zone. Its argument picks between bodies kept in motion and a resting pile, two
// very different loads for the solver.
struct Listener : engine::Component, engine::PhysicsCallbacks2D {
    TOBBI_COMPONENT(Listener)
    int contacts = 0;
    void OnCollisionStay2D(const engine::Collision2D&) override { ++contacts; }
    void OnTriggerStay2D(engine::Collider2D&) override { ++contacts; }
};

void Wall(engine::Engine& e, engine::Vec2 at, engine::Vec2 size) {
    engine::SceneObject* o = e.CreateObject("wall");
    o->transform().SetPosition(at);
    o->AddComponent<engine::BoxCollider2D>()->size = size;
}

void BM_Physics100Bodies(benchmark::State& state) {
    const bool bouncing = state.range(0) == 0;
    engine::Engine e(engine::EngineConfig{.seed = 1, .headless = true});
    if (bouncing) engine::PhysicsWorld2D::Of(e).SetGravity({0, 0});
    Wall(e, {0, -6}, {12, 1});
    Wall(e, {-6, 0}, {1, 12});
    Wall(e, {6, 0}, {1, 12});
    engine::SceneObject* zone = e.CreateObject("zone");
    zone->AddComponent<engine::BoxCollider2D>()->size = {4, 4};
    zone->GetComponent<engine::BoxCollider2D>()->isTrigger = true;
    for (int i = 0; i < 100; ++i) {
        engine::SceneObject* o = e.CreateObject("body" + std::to_string(i));
        // Ten to a row, rows 1.1 apart: body 37 has column 7 and row 3, so it starts at (2.5,
        // -0.7).
        o->transform().SetPosition({-4.5f + static_cast<float>(i % 10), -4.0f + static_cast<float>(i / 10) * 1.1f});
        auto* rb = o->AddComponent<engine::Rigidbody2D>();
        engine::Collider2D* c = nullptr;
        if (i % 2)
            c = o->AddComponent<engine::CircleCollider2D>();
        else
            c = o->AddComponent<engine::BoxCollider2D>();
        o->transform().SetLocalScale({0.9f, 0.9f, 1});
        if (bouncing) {
            // Full bounce with no friction or drag keeps contacts and time from draining speed, so
            // the load doesn't fade during the run.
            c->bounciness = 1;
            c->friction = 0;
            rb->linearDrag = rb->angularDrag = 0;
            // Spreads velocities over -3 to 3 across and -2 to 2 up, the same in each run: body 37
            // gets (2 - 3, 2 - 2) = (-1, 0).
            rb->SetVelocity({static_cast<float>(i % 7) - 3.0f, static_cast<float>(i % 5) - 2.0f});
        }
        o->AddComponent<Listener>();
    }
    // The pile needs 600 steps, 12 simulated seconds, to come to rest before timing; the bouncing
    // bodies have no rest to wait for, so one step does.
    for (int i = 0; i < (bouncing ? 1 : 600); ++i) e.Step(0.02);
    const size_t before = bench::Allocations();
    size_t steps = 0;
    for (auto _ : state) {
        e.Step(0.02);  // one physics step per frame
        ++steps;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(steps ? steps : 1);
}
// 0: bodies bouncing about without gravity (never at rest); 1: a pile settled under gravity.
BENCHMARK(BM_Physics100Bodies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
