#pragma once
// Bursts of small sprites: balloon pops, star bursts, confetti, splashes. Each particle gets a
// random lifetime, speed, size, rotation and colour from its ranges when it is emitted, then flies
// under gravity, scales, turns and fades over its life. The particle store has a fixed capacity
// (maxParticles), so a playing effect allocates nothing from frame to frame.
//
// Simulated in OnUpdate with game time (or unscaled time), drawing on the engine's random source
// so a seeded run repeats. In Local space the particles move with the object; in World space they
// stay where they were emitted.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/core/Random.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Sprite.h"

namespace engine {

// A value picked at random between min and max (both ends included).
struct FloatRange {
    float min = 1, max = 1;
    float Pick(Random& random) const { return random.Range(min, max); }
    void Fields(FieldVisitor& v);
};

// A colour, or one picked at random between two.
struct ColorRange {
    Color min = Color::White();
    Color max = Color::White();
    bool randomBetween = false;
    Color Pick(Random& random) const;
    void Fields(FieldVisitor& v);
};

// A value going in a straight line from `start` to `end` over a particle's life.
struct FloatOverLife {
    float start = 1, end = 1;
    float At(float t) const { return Lerp(start, end, t); }
    void Fields(FieldVisitor& v);
};

struct ColorOverLife {
    Color start = Color::White();
    Color end{1, 1, 1, 0};  // fades out by default
    Color At(float t) const { return Color::Lerp(start, end, t); }
    void Fields(FieldVisitor& v);
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
    void Fields(FieldVisitor& v);
};

// Where particles start and which way they go, in the object's space.
enum class ParticleShapeKind {
    Circle,  // anywhere in the disc, flying away from its centre
    Cone,    // from a segment `radius` wide each side, up (+y) within `angle` degrees
    Box,     // anywhere in the box, flying up within `angle` degrees
    Edge,    // along a segment `radius` each side, flying up
};

struct ParticleShape {
    ParticleShapeKind kind = ParticleShapeKind::Circle;
    float radius = 0.5f;
    float angle = 25;  // Cone and Box: half the spread, degrees
    Vec2 boxSize{1, 1};
    void Fields(FieldVisitor& v);
};

enum class ParticleSimulationSpace { Local, World };
enum class ParticleStopAction { None, Destroy, Disable };

class ParticleSystem final : public RendererComponent {
public:
    TOBBI_COMPONENT(ParticleSystem)

    static constexpr int kMaxCapacity = 100000;

    float duration = 1;  // seconds of one emission cycle
    bool looping = false;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    FloatRange startLifetime{1, 1};
    FloatRange startSpeed{2, 2};
    FloatRange startSize{0.2f, 0.2f};
    FloatRange startRotation{0, 0};  // degrees
    ColorRange startColor;
    float gravityModifier = 0;  // times 9.81 units/s² downwards
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 200;
    float rateOverTime = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    ParticleShape shape;
    FloatOverLife sizeOverLifetime;  // multiplies the start size
    ColorOverLife colorOverLifetime;  // multiplies the start colour
    FloatRange rotationOverLifetime{0, 0};  // degrees per second, picked per particle
    std::shared_ptr<Sprite> sprite;  // none: a soft dot
    BlendMode blendMode = BlendMode::Alpha;
    ParticleStopAction stopAction = ParticleStopAction::None;

    // Starts a cycle (carrying on if already emitting).
    void Play();
    // Stops emitting; the particles already out live their lives.
    void Stop();
    // Removes every particle at once.
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Emitting, or still showing particles since the last Play.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return count_; }
    // Seconds into the current cycle.
    float time() const { return time_; }
    // Every particle from now on gets this colour (the tint of a popped balloon).
    void SetStartColor(Color c) { startColor = ColorRange{c, c, false}; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnUpdate() override;
    DrawExtent WorldExtent(Bounds& out) const override;
    void Draw(const DrawContext& context) override;

    // Advances the effect by `dt` seconds (OnUpdate does it with the frame's time).
    void Simulate(float dt);

private:
    struct Particle {
        Vec2 position;  // in the simulation space
        Vec2 velocity;
        float z = 0;
        float rotation = 0;
        float angularVelocity = 0;
        float size = 1;
        float age = 0;
        float lifetime = 1;
        Color color;
    };
    void EnsureCapacity();
    void EmitOne(Random& random, const Mat4& placement);
    void Finish();

    std::vector<Particle> particles_;  // sized to the capacity; the first count_ are alive
    int count_ = 0;
    float time_ = 0;
    float emitDebt_ = 0;  // fractional particles owed by the rate
    bool playing_ = false;
    bool emitting_ = false;
    bool capacityWarned_ = false;
};

}  // namespace engine
