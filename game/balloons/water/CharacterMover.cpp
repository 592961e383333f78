/*
 * Moves its own object sideways each frame but tests the tracked object's position, so the two
 * have to move together for a turn to happen. A turn flips the direction first and then calls a
 * hook for derived walkers.
 */
#include "balloons/water/CharacterMover.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "screens/ScreenBoundsManager.h"

void CharacterMover::Fields(engine::FieldVisitor& v) {
    v("xRangeOffset", xRangeOffset);
    v("moveSpeed", moveSpeed);
    v("isMovingLeft", isMovingLeft);
    v("toTrackTransform", toTrackTransform);
}

void CharacterMover::RuntimeState(engine::StateWriter& w) const { w.Flag("isMovingLeft", isMovingLeft); }

void CharacterMover::OnStart() {
    isMovingLeft = engine::Random::Shared().Range(0, 2) == 0;
    // A half width of 9 with an offset of 1.5 gives turns past -7.5 and 7.5.
    _initialXRange = ScreenBoundsManager::GetScreenHalfWidth() - xRangeOffset;
    OnStartedMoving();
}

void CharacterMover::OnUpdate() {
    engine::SceneObject* tracked = toTrackTransform.get();
    if (!tracked) return;
    const float step = moveSpeed * engine::Time::deltaTime();
    transform().Translate({isMovingLeft ? -step : step, 0, 0});
    const float x = tracked->transform().position().x;
    // Testing the direction too keeps a walker that is still past the margin after its turn from
    // turning again on the next frame.
    if (isMovingLeft && x < -_initialXRange) {
        isMovingLeft = false;
        OnTurnedAtLeftEnd();
    } else if (!isMovingLeft && x > _initialXRange) {
        isMovingLeft = true;
        OnTurnedAtRightEnd();
    }
}

TOBBI_REGISTER_COMPONENT(CharacterMover);
