#pragma once
// A balloon's sway: one local axis follows a sine about a reference position, the other axis is
// left to whatever else moves the balloon.
#include "balloons/core/BalloonData.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class BalloonEffectDirection : public engine::Component {
public:
    TOBBI_COMPONENT(BalloonEffectDirection)

    BalloonEffectType balloonEffectType = BalloonEffectType::Vertical;
    float balloonEffectSpeed = 0;      // radians per second
    float balloonEffectAmplitude = 0;  // units
    bool canEffect = false;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // Turning the sway on also takes the current local position as the reference.
    void SetCanEffect(bool value);
    void UpdateInitialPos();
    void SetTimeOffset(float offset) { _timeOffset = offset; }
    void SetBalloonEffectType(BalloonEffectType type) { balloonEffectType = type; }
    void SetBalloonEffectSpeed(float speed) { balloonEffectSpeed = speed; }
    void SetBalloonEffectAmplitude(float amplitude) { balloonEffectAmplitude = amplitude; }
    // Scales both the sway speed and the amplitude.
    void SpeedModifierMethod(float multiplier);
    // Grows the amplitude from 0 to finalAmplitude over `duration` seconds.
    void IncreaseAmplitudeOverTime(float duration, float finalAmplitude);

    engine::Vec3 InitialPosition() const { return _initialPosition; }
    float TimeOffset() const { return _timeOffset; }

private:
    engine::Routine CoIncreaseAmplitude(float duration, float finalAmplitude);

    // The owner's own transform: it lives exactly as long as this component.
    engine::Transform* _myTransform = nullptr;
    engine::Vec3 _initialPosition{};
    float _timeOffset = 0;
    engine::Vec3 _newPosition{};
};
