/*
 * Moves its owner in local space on each update while canMove is set. Speed and direction are read
 * afresh every time, so a setter or a running speed ramp takes effect without any restart. The
 * ramp is a routine that writes the same balloonSpeed field as the setters, so whichever writes
 * last before an update decides the step.
 */
#include "balloons/core/BalloonMainMovement.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Time.h"

void BalloonMainMovement::Fields(engine::FieldVisitor& v) {
    v("canMove", canMove);
    v("balloonMoveDirection", balloonMoveDirection);
    v("balloonSpeed", balloonSpeed);
    v("applyGravity", applyGravity);
    v("gravity", gravity);
    v("isStopLogic", isStopLogic);
    v("isXBased", isXBased);
    v("isYBased", isYBased);
    v("stopLocalPosXBased", stopLocalPosXBased);
    v("stopLocalPosYBased", stopLocalPosYBased);
    v.Method("SetCanMove", [this](bool value) { SetCanMove(value); });
    v.Method("SetBalloonSpeed", [this](float speed) { SetBalloonSpeed(speed); });
    v.Method("SpeedModifierMethod", [this](float modifier) { SpeedModifierMethod(modifier); });
}

void BalloonMainMovement::OnCreate() { _myTransform = &transform(); }

void BalloonMainMovement::OnUpdate() {
    if (!canMove) return;
    engine::Transform& t = *_myTransform;
    switch (balloonMoveDirection) {
        case BalloonMoveDirection::Top: _movementDirection = t.up().xy(); break;
        case BalloonMoveDirection::Bottom: _movementDirection = (-t.up()).xy(); break;
        case BalloonMoveDirection::Left: _movementDirection = (-t.right()).xy(); break;
        case BalloonMoveDirection::Right: _movementDirection = t.right().xy(); break;
        default: break;  // an unknown direction keeps last frame's vector
    }
    const float dt = engine::Time::deltaTime();
    // Builds up only while the balloon may move, so one that is held still gathers no falling
    // speed.
    if (applyGravity) _verticalSpeed -= dt * gravity;

    engine::Vec3 p = t.localPosition();
    p.x += _movementDirection.x * balloonSpeed * dt;
    p.y += (_movementDirection.y * balloonSpeed + _verticalSpeed) * dt;
    p.z = 0;
    t.SetLocalPosition(p);

    // Checked after the move, so the balloon rests slightly past the limit. Only larger values
    // count, which suits travel to the right or upwards.
    if (!isStopLogic) return;
    if (isXBased && p.x > stopLocalPosXBased) canMove = false;
    if (isYBased && p.y > stopLocalPosYBased) canMove = false;
}

void BalloonMainMovement::IncreaseSpeedOverTime(float startSpeed, float duration, float finalSpeed,
                                                bool takeFinalSpeedFromdefault, float speedMultiplier) {
    // Read before the ramp overwrites the field: a current speed of 4 with a multiplier of 1.5
    // ramps to 6.
    if (takeFinalSpeedFromdefault) finalSpeed = balloonSpeed;
    StartRoutine(CoIncreaseSpeed(startSpeed, duration, finalSpeed * speedMultiplier));
}

engine::Routine BalloonMainMovement::CoIncreaseSpeed(float startSpeed, float duration, float targetSpeed) {
    float elapsed = 0;
    while (elapsed < duration) {
        // Ramping from 2 to 6 over 4 seconds gives 3 after one second.
        balloonSpeed = startSpeed + std::clamp(elapsed / duration, 0.0f, 1.0f) * (targetSpeed - startSpeed);
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    // The loop ends without writing the full value, so it is set here. A duration of 0 skips the
    // loop and its division and lands here at once.
    balloonSpeed = targetSpeed;
}

TOBBI_REGISTER_COMPONENT(BalloonMainMovement);
