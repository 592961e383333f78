/*
 * Derives the swaying coordinate afresh each frame from the clock and a stored reference position,
 * so no error builds up over time. OnStart takes that reference and a random time offset, and
 * switching the sway on takes the reference again. OnUpdate does nothing while canEffect is false.
 */
#include "balloons/core/BalloonEffectDirection.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

void BalloonEffectDirection::Fields(engine::FieldVisitor& v) {
    v("balloonEffectType", balloonEffectType);
    v("balloonEffectSpeed", balloonEffectSpeed);
    v("balloonEffectAmplitude", balloonEffectAmplitude);
    v("canEffect", canEffect);
    v.Method("SetCanEffect", [this](bool value) { SetCanEffect(value); });
    v.Method("UpdateInitialPos", [this] { UpdateInitialPos(); });
    v.Method("SpeedModifierMethod", [this](float modifier) { SpeedModifierMethod(modifier); });
}

void BalloonEffectDirection::OnCreate() { _myTransform = &transform(); }

void BalloonEffectDirection::OnStart() {
    UpdateInitialPos();
    // Shifts each balloon by up to one second so they don't swing in step. This replaces an offset
    // given through SetTimeOffset before the start.
    _timeOffset = engine::Random::Shared().Range(0.0f, 1.0f);
}

void BalloonEffectDirection::OnUpdate() {
    if (!canEffect) return;
    const engine::Vec3 current = _myTransform->localPosition();
    // With amplitude 0.5, speed 1 and a shifted time of 1.57 the sine is about 1, so a reference y
    // of 2 becomes 2.5.
    const float swing =
        balloonEffectAmplitude *
        std::sin((static_cast<float>(engine::Time::time()) + _timeOffset) * balloonEffectSpeed);
    // Also holds z at the reference; x and y are both settled below.
    _newPosition = _initialPosition;
    if (balloonEffectType == BalloonEffectType::Horizontal) {
        _newPosition.x = _initialPosition.x + swing;
        _newPosition.y = current.y;
    } else {
        _newPosition.y = _initialPosition.y + swing;
        _newPosition.x = current.x;
    }
    _myTransform->SetLocalPosition(_newPosition);
}

void BalloonEffectDirection::SetCanEffect(bool value) {
    canEffect = value;
    if (value) UpdateInitialPos();
}

void BalloonEffectDirection::UpdateInitialPos() { _initialPosition = transform().localPosition(); }

// Works on the current values, so calls compound: 2 twice gives four times the speed and
// amplitude.
void BalloonEffectDirection::SpeedModifierMethod(float multiplier) {
    balloonEffectSpeed *= multiplier;
    balloonEffectAmplitude *= multiplier;
}

void BalloonEffectDirection::IncreaseAmplitudeOverTime(float duration, float finalAmplitude) {
    StartRoutine(CoIncreaseAmplitude(duration, finalAmplitude));
}

// A duration of 0 or less skips the loop, which avoids the division and goes straight to the final
// value. With duration 2 and final amplitude 0.5, the amplitude is 0.25 after one second.
engine::Routine BalloonEffectDirection::CoIncreaseAmplitude(float duration, float finalAmplitude) {
    float elapsed = 0;
    while (elapsed < duration) {
        balloonEffectAmplitude = std::clamp(elapsed / duration, 0.0f, 1.0f) * finalAmplitude;
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    balloonEffectAmplitude = finalAmplitude;
}

TOBBI_REGISTER_COMPONENT(BalloonEffectDirection);
