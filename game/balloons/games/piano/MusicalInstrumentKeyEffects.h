#pragma once
// The press effects of a key. Each drives the key's first child (the key's picture) and takes
// 0.1 seconds each way; a new press or release takes over from the one still running.
#include <memory>
#include <vector>

#include "balloons/games/piano/IMusicalInstrumentKeyEffectHandler.h"
#include "engine/anim/Tween.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

// The shared part: the key's first child, and the one tween that moves it.
class MusicalInstrumentKeyEffect : public engine::Component, public IMusicalInstrumentKeyEffectHandler {
public:
    static constexpr float DURATION = 0.1f;

protected:
    // The key's first child, or null (and one error line) when the key has none.
    engine::Transform* Target();
    void Run(engine::Tween tween);

private:
    engine::Tween _tween;
    bool _reported = false;
};

// Tints the key's picture while it is held.
class MusicalInstrumentKeyFadeEffect : public MusicalInstrumentKeyEffect {
public:
    TOBBI_COMPONENT(MusicalInstrumentKeyFadeEffect)

    engine::Color _fadeColor{0.8f, 0.8f, 0.8f, 1};
    engine::Ref<engine::SpriteRenderer> _targetSpriteRenderer;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnPressed() override;
    void OnReleased() override;

private:
    void FadeTo(engine::Color colour);
};

// Pushes the key's picture by an offset while it is held. The key's own position is read at every
// press and release: the keyboard is fitted to the screen and may have moved since the first frame.
class MusicalInstrumentKeyMoveEffect : public MusicalInstrumentKeyEffect {
public:
    TOBBI_COMPONENT(MusicalInstrumentKeyMoveEffect)

    engine::Vec3 _moveFactor{0, -0.12f, 0};
    engine::Ref<engine::SceneObject> _targetTransform;
    engine::Vec3 _defaultPos{};  // the key's world position at the last press or release

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnPressed() override;
    void OnReleased() override;
};

// Shrinks the key's picture while it is held, back to its first-frame scale after.
class MusicalInstrumentKeyScaleDownEffect : public MusicalInstrumentKeyEffect {
public:
    TOBBI_COMPONENT(MusicalInstrumentKeyScaleDownEffect)

    float _scaleFactor = 0.75f;
    engine::Ref<engine::SceneObject> _targetTransform;
    engine::Vec3 originalScale{1, 1, 1};

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnPressed() override;
    void OnReleased() override;
};

// Grows the key's picture while it is held, back to scale 1 after.
class MusicalInstrumentKeyScaleUpEffect : public MusicalInstrumentKeyEffect {
public:
    TOBBI_COMPONENT(MusicalInstrumentKeyScaleUpEffect)

    float _scaleFactor = 1.25f;
    engine::Ref<engine::SceneObject> _targetTransform;
    engine::Vec3 _scaleVector3{1.25f, 1.25f, 1.25f};

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnPressed() override;
    void OnReleased() override;
};

// A little burst from the key on every press.
class MusicalInstrumentParticleEffectHandler : public engine::Component, public IMusicalInstrumentKeyEffectHandler {
public:
    TOBBI_COMPONENT(MusicalInstrumentParticleEffectHandler)

    engine::Ref<engine::ParticleSystem> _targetParticleSystem;

    void Fields(engine::FieldVisitor& v) override;
    void OnPressed() override;
    void OnReleased() override {}
};
