/*
 * Simulates and draws a particle effect kept in a pool whose first count_ entries are the live
 * particles. Each update runs Simulate, which ages and moves the live particles, then emits new
 * ones from the bursts and the steady rate, and calls Finish once emission has ended and the last
 * particle is gone. Play and Stop only switch the flags that Simulate acts on. WorldExtent and
 * Draw read the same pool; since positions are kept in world or in local space depending on
 * simulationSpace, emission, gravity, extent and drawing must all agree on that choice.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;
// A long frame against a short looping cycle must not spin forever.
constexpr int kMaxCyclesPerStep = 64;

// Turns counter-clockwise with y up: {0, 1} by 90 degrees gives {-1, 0}.
Vec2 Rotated(Vec2 v, float degrees) {
    const float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void FloatRange::Fields(FieldVisitor& v) {
    v("min", min);
    v("max", max);
}

Color ColorRange::Pick(Random& random) const {
    if (!randomBetween) return min;
    // One random value blends the whole color, so a pick lies between min and max and does not
    // vary by channel.
    return Color::Lerp(min, max, random.Value());
}

void ColorRange::Fields(FieldVisitor& v) {
    v("min", min);
    v("max", max);
    v("randomBetween", randomBetween);
}

void FloatOverLife::Fields(FieldVisitor& v) {
    v("start", start);
    v("end", end);
}

void ColorOverLife::Fields(FieldVisitor& v) {
    v("start", start);
    v("end", end);
}

void ParticleBurst::Fields(FieldVisitor& v) {
    v("time", time);
    v("count", count);
}

void ParticleShape::Fields(FieldVisitor& v) {
    v("kind", kind);
    v("radius", radius);
    v("angle", angle);
    v("boxSize", boxSize);
}

void ParticleSystem::Fields(FieldVisitor& v) {
    v("duration", duration);
    v("looping", looping);
    v("playOnAwake", playOnAwake);
    v("useUnscaledTime", useUnscaledTime);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startRotation", startRotation);
    v("startColor", startColor);
    v("gravityModifier", gravityModifier);
    v("simulationSpace", simulationSpace);
    v("maxParticles", maxParticles);
    v("rateOverTime", rateOverTime);
    v("bursts", bursts);
    v("shape", shape);
    v("sizeOverLifetime", sizeOverLifetime);
    v("colorOverLifetime", colorOverLifetime);
    v("rotationOverLifetime", rotationOverLifetime);
    v("sprite", sprite);
    v("blendMode", blendMode);
    v("stopAction", stopAction);
    RendererFields(v);
}

void ParticleSystem::OnEnable() {
    // The base class registers with the SceneRenderer; without this call the effect would simulate
    // but not be drawn.
    RendererComponent::OnEnable();
    if (playOnAwake) Play();
}

void ParticleSystem::OnUpdate() {
    const TimeState& t = engine().time();
    Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

// Makes the pool match maxParticles, which may have changed since the last call. Out-of-range
// values are clamped, -5 to 0 for example, and reported only the first time.
void ParticleSystem::EnsureCapacity() {
    int capacity = maxParticles;
    if (capacity < 0 || capacity > kMaxCapacity) {
        if (!capacityWarned_)
            log::Error("ParticleSystem on " + gameObject().Path() + ": maxParticles " + std::to_string(maxParticles) +
                       " is outside 0.." + std::to_string(kMaxCapacity) + "; clamped");
        capacityWarned_ = true;
        capacity = std::clamp(capacity, 0, kMaxCapacity);
    }
    if (particles_.size() == static_cast<size_t>(capacity)) return;
    particles_.resize(static_cast<size_t>(capacity));
    // After shrinking, the particles past the new end are gone; count_ must follow, as every loop
    // indexes the pool up to it.
    count_ = std::min(count_, capacity);
}

void ParticleSystem::Play() {
    EnsureCapacity();
    // Playing while already emitting keeps the clock running. After a Stop the cycle starts again
    // at 0, and particles still alive stay.
    if (!emitting_) {
        time_ = 0;
        emitDebt_ = 0;
    }
    emitting_ = true;
    playing_ = true;
}

// playing_ stays set, so Simulate lets the live particles run out and then calls Finish.
void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { count_ = 0; }

// Leaves playing_ alone: on an idle system these particles still move, because Simulate runs while
// count_ is above 0, but their end does not trigger the stop action.
void ParticleSystem::Emit(int count) {
    EnsureCapacity();
    Random& random = Random::Shared();
    const Mat4& placement = transform().localToWorld();
    for (int i = 0; i < count; ++i) EmitOne(random, placement);
}

// Picks a start point and direction in the object's own space from the shape, then stores them in
// the space the simulation uses. The pool must have been sized by EnsureCapacity before.
void ParticleSystem::EmitOne(Random& random, const Mat4& placement) {
    if (count_ >= static_cast<int>(particles_.size())) return;  // full: the effect is as busy as allowed
    Vec2 position, direction{0, 1};
    switch (shape.kind) {
        case ParticleShapeKind::Circle: {
            const float angle = random.Range(0.0f, 2 * kPi);
            direction = {std::cos(angle), std::sin(angle)};
            // The square root spreads points evenly over the disc: a random value of 0.25 gives
            // half the radius, and that inner disc holds a quarter of the area. Without it they
            // would crowd the centre.
            position = direction * (shape.radius * std::sqrt(random.Value()));
            break;
        }
        case ParticleShapeKind::Cone:
            position = {random.Range(-shape.radius, shape.radius), 0};
            direction = Rotated({0, 1}, random.Range(-shape.angle, shape.angle));
            break;
        case ParticleShapeKind::Box:
            position = {random.Range(-0.5f, 0.5f) * shape.boxSize.x, random.Range(-0.5f, 0.5f) * shape.boxSize.y};
            direction = Rotated({0, 1}, random.Range(-shape.angle, shape.angle));
            break;
        case ParticleShapeKind::Edge:
            position = {random.Range(-shape.radius, shape.radius), 0};
            break;
    }
    Particle& p = particles_[static_cast<size_t>(count_++)];
    const float speed = startSpeed.Pick(random);
    if (simulationSpace == ParticleSimulationSpace::World) {
        // The placement is applied once, at birth, so the particle does not follow the object
        // afterwards. Normalizing the direction keeps the object's scale out of the speed.
        const Vec3 at = placement.MultiplyPoint(position);
        p.position = at.xy();
        p.z = at.z;
        p.velocity = placement.MultiplyVector(direction).xy().Normalized() * speed;
    } else {
        p.position = position;
        p.z = 0;
        p.velocity = direction * speed;
    }
    // Draw divides the age by the lifetime, so it must not be zero.
    p.lifetime = std::max(startLifetime.Pick(random), 1e-3f);
    p.age = 0;
    p.size = startSize.Pick(random);
    p.rotation = startRotation.Pick(random);
    p.angularVelocity = rotationOverLifetime.Pick(random);
    p.color = startColor.Pick(random);
}

// Existing particles move before new ones are emitted, so a new particle is first shown at age 0
// at its start point. A negative step counts as zero.
void ParticleSystem::Simulate(float dt) {
    if (!playing_ && count_ == 0) return;
    dt = std::max(dt, 0.0f);

    Vec2 gravity{0, -kGravity * gravityModifier};
    // Gravity points down in the world. Local particles are turned with the object when drawn, so
    // the vector is brought into its space first; otherwise a tilted object would tilt the fall.
    if (simulationSpace == ParticleSimulationSpace::Local && gravityModifier != 0)
        gravity = transform().worldToLocal().MultiplyVector(gravity).xy();
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last live particle takes the freed place, and i stays put so that it gets its
            // own step in the next pass.
            p = particles_[static_cast<size_t>(--count_)];  // order does not matter; keep it dense
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }

    if (emitting_) {
        EnsureCapacity();
        Random& random = Random::Shared();
        const Mat4& placement = transform().localToWorld();
        // The floor makes every wrap below take some time off time_, even with a duration of zero.
        const float cycle = std::max(duration, 1e-3f);
        float from = time_;
        time_ += dt;
        // Each pass covers the part of the step that lies in one cycle. With duration 1, time_ 0.9
        // and a step of 0.3, the first pass covers 0.9 to 1 and the second 0 to 0.2. Bursts count
        // from `from` up to but not including `to`, so one on the border of two steps fires once.
        for (int cycles = 0; cycles < kMaxCyclesPerStep; ++cycles) {
            const float to = std::min(time_, cycle);
            for (const ParticleBurst& b : bursts)
                if (b.time >= from && b.time < to)
                    for (int k = 0; k < b.count; ++k) EmitOne(random, placement);
            // The fraction of a particle is carried over: a rate of 10 with steps of 0.016 adds
            // 0.16 each time, so the seventh step reaches 1.12, emits one and keeps 0.12. Debt is
            // paid even when the pool is full, so no backlog builds up.
            emitDebt_ += std::max(rateOverTime, 0.0f) * (to - from);
            const int owed = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(owed);
            for (int k = 0; k < owed; ++k) EmitOne(random, placement);
            if (time_ < cycle) break;
            if (!looping) {
                emitting_ = false;
                time_ = cycle;
                break;
            }
            time_ -= cycle;
            from = 0;
        }
    }

    // Comes last because the stop action may destroy or disable the object.
    if (playing_ && !emitting_ && count_ == 0) Finish();
}

void ParticleSystem::Finish() {
    // Cleared first, so the stop action runs once per Play.
    playing_ = false;
    switch (stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Destroy: engine().Destroy(&gameObject()); break;
        case ParticleStopAction::Disable: gameObject().SetActive(false); break;
    }
}

DrawExtent ParticleSystem::WorldExtent(Bounds& out) const {
    if (count_ == 0) return DrawExtent::None;
    const bool local = simulationSpace == ParticleSimulationSpace::Local;
    const Mat4& placement = transform().localToWorld();
    const Vec3 scale = transform().lossyScale();
    // Uses the larger end of the size curve for every particle whatever its age. The object's
    // scale counts only for local particles, as in Draw.
    const float grow = std::max(std::fabs(sizeOverLifetime.start), std::fabs(sizeOverLifetime.end)) *
                       (local ? std::max(std::fabs(scale.x), std::fabs(scale.y)) : 1.0f);
    Vec3 lo{1e30f, 1e30f, 0}, hi{-1e30f, -1e30f, 0};
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        const Vec3 at = local ? placement.MultiplyPoint(p.position) : Vec3{p.position.x, p.position.y, p.z};
        // A rotated square reaches its half diagonal.
        const float reach = std::fabs(p.size) * grow * 0.7072f;
        lo = {std::min(lo.x, at.x - reach), std::min(lo.y, at.y - reach), at.z};
        hi = {std::max(hi.x, at.x + reach), std::max(hi.y, at.y + reach), at.z};
    }
    out = Bounds::FromMinMax(lo, hi);
    return DrawExtent::Bounded;
}

void ParticleSystem::Draw(const DrawContext& context) {
    if (count_ == 0) return;
    const Sprite& picture = sprite && sprite->texture && !sprite->rect.Empty() ? *sprite : context.scene.SoftDot();
    const Rect uv = picture.UvRect();
    const float longest = static_cast<float>(std::max(picture.rect.w, picture.rect.h));
    // The longer side of the picture gets the full particle size: 64 by 32 pixels gives 1 and 0.5.
    const float ax = static_cast<float>(picture.rect.w) / longest, ay = static_cast<float>(picture.rect.h) / longest;

    const bool local = simulationSpace == ParticleSimulationSpace::Local;
    const Mat4 toScreen = local ? context.worldToScreen * transform().localToWorld() : context.worldToScreen;
    const Vec3 scale = transform().lossyScale();
    const float pixels = context.pixelsPerUnit * (local ? std::max(std::fabs(scale.x), std::fabs(scale.y)) : 1.0f);

    auto& vertices = context.vertices;
    auto& indices = context.indices;
    // These buffers are shared by the renderers of a frame, so what the previous one left must go
    // first.
    vertices.clear();
    indices.clear();
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        // Stays below 1, since Simulate removes a particle once its age reaches its lifetime.
        const float t = p.age / p.lifetime;
        const float side = p.size * sizeOverLifetime.At(t) * pixels;
        const float hx = side * ax * 0.5f, hy = side * ay * 0.5f;
        const Vec2 c = toScreen.MultiplyPoint(Vec3{p.position.x, p.position.y, 0}).xy();
        // The screen is y down, so a turn the world sees as counter-clockwise is negative here.
        const float cs = std::cos(-p.rotation * kDeg2Rad), sn = std::sin(-p.rotation * kDeg2Rad);
        const auto corner = [&](float x, float y) { return c + Vec2{x * cs - y * sn, x * sn + y * cs}; };
        const Rgba8 color = ToRgba8(p.color * colorOverLifetime.At(t));
        const int base = static_cast<int>(vertices.size());
        vertices.push_back({corner(-hx, -hy), color, {uv.x, uv.y}});
        vertices.push_back({corner(hx, -hy), color, {uv.x + uv.w, uv.y}});
        vertices.push_back({corner(hx, hy), color, {uv.x + uv.w, uv.y + uv.h}});
        vertices.push_back({corner(-hx, hy), color, {uv.x, uv.y + uv.h}});
        // Two triangles share the diagonal from corner 0 to corner 2.
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // All quads go in as one call, with one texture, sort key and blend mode for the whole effect.
    context.list.AddTriangles(picture.texture.get(), vertices, indices, context.key, blendMode);
}

}  // namespace engine
