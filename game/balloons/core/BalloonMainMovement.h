#pragma once
// A balloon's travel: each frame it moves along one of its own axes at `balloonSpeed`, optionally
// pulled down by gravity, and may stop once it passes a local limit.
#include "balloons/core/BalloonData.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class BalloonMainMovement : public engine::Component {
public:
    TOBBI_COMPONENT(BalloonMainMovement)

    bool canMove = false;
    BalloonMoveDirection balloonMoveDirection = BalloonMoveDirection::Top;
    float balloonSpeed = 0;  // units per second
    bool applyGravity = false;
    float gravity = 9.8f;  // units per second squared
    bool isStopLogic = false;
    bool isXBased = false;
    bool isYBased = false;
    float stopLocalPosXBased = 0;
    float stopLocalPosYBased = 0;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnUpdate() override;

    void SetCanMove(bool value) { canMove = value; }
    void SetBalloonMoveDirection(BalloonMoveDirection direction) { balloonMoveDirection = direction; }
    void SetBalloonSpeed(float speed) { balloonSpeed = speed; }
    void SpeedModifierMethod(float multiplier) { balloonSpeed *= multiplier; }
    // Ramps the speed from startSpeed to finalSpeed * speedMultiplier over `duration` seconds
    // (finalSpeed is the current speed when takeFinalSpeedFromdefault). Ramps are not cancelled by
    // later ones.
    void IncreaseSpeedOverTime(float startSpeed, float duration, float finalSpeed, bool takeFinalSpeedFromdefault,
                               float speedMultiplier);

    // Accumulated gravity speed (negative: falling); never reset.
    float VerticalSpeed() const { return _verticalSpeed; }
    engine::Vec2 MovementDirection() const { return _movementDirection; }

private:
    engine::Routine CoIncreaseSpeed(float startSpeed, float duration, float targetSpeed);

    // The owner's own transform: it lives exactly as long as this component.
    engine::Transform* _myTransform = nullptr;
    engine::Vec2 _movementDirection{0, 0};
    float _verticalSpeed = 0;
};
