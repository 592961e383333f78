/*
 * Forwards values that are already resolved to whichever balloon parts are bound, and keeps its
 * own copy of the colours and the separate sprite for later readers. The Apply functions of
 * BalloonEntryResolver are one caller of these setters. Each setter tests the references it needs,
 * so a balloon with few parts can go through the same sequence of calls. The movement and sway
 * setters pass their parameters first and the on/off switch last.
 */
#include "balloons/core/BalloonDataSetter.h"

#include "balloons/core/BalloonEffectDirection.h"
#include "balloons/core/BalloonMainMovement.h"
#include "balloons/core/BalloonTapHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"

void BalloonDataSetter::Fields(engine::FieldVisitor& v) {
    v("balloonSpriteRenderer", balloonSpriteRenderer);
    v("threadSpriteRenderer", threadSpriteRenderer);
    v("balloonTapHandler", balloonTapHandler);
    v("balloonAttachmentSpriteRenderer", balloonAttachmentSpriteRenderer);
    v("balloonMainMovement", balloonMainMovement);
    v("balloonEffectDirection", balloonEffectDirection);
    v("balloonOtherSpriteRenderersToGetColored", balloonOtherSpriteRenderersToGetColored);
    v("separateBalloonSprite", separateBalloonSprite);
    v("balloonColor", balloonColor);
    v("balloonPopEffectColor", balloonPopEffectColor);
}

void BalloonDataSetter::SetBalloonSprite(const std::shared_ptr<engine::Sprite>& sprite) {
    if (balloonSpriteRenderer && sprite) balloonSpriteRenderer->sprite = sprite;
}

void BalloonDataSetter::SetBalloonColor(engine::Color color, bool show) {
    balloonColor = color;
    if (show && balloonSpriteRenderer) balloonSpriteRenderer->color = color;
}

void BalloonDataSetter::SetBalloonsOthersSpriteRendererColor(engine::Color color) {
    for (const engine::Ref<engine::SpriteRenderer>& renderer : balloonOtherSpriteRenderersToGetColored)
        if (renderer) renderer->color = color;
}

void BalloonDataSetter::SetBalloonPopEffectColor(engine::Color color) {
    // Returning before the assignment keeps the recorded colour in step with what the handler was
    // given. Without a handler GetBalloonPopEffectColor goes on returning the earlier value, white
    // by default.
    if (!balloonTapHandler) return;
    balloonPopEffectColor = color;
    balloonTapHandler->SetPopEffectColor(color);
}

void BalloonDataSetter::SetBalloonPopEffectScale(float scale) {
    if (balloonTapHandler) balloonTapHandler->SetPopEffectScale(scale);
}

void BalloonDataSetter::SetBalloonPopAudio(const std::shared_ptr<engine::AudioClip>& clip) {
    if (balloonTapHandler) balloonTapHandler->SetPopAudio(clip);
}

void BalloonDataSetter::SetBalloonAttachmentSprite(const std::shared_ptr<engine::Sprite>& sprite) {
    // Both parts are needed because the handler switches the attachment on and off while the
    // renderer holds its picture. With only one of them, nothing is changed.
    if (!balloonAttachmentSpriteRenderer || !balloonTapHandler) return;
    if (!sprite) {
        balloonTapHandler->SetAttachmentGO(false);
        return;
    }
    balloonTapHandler->SetAttachmentGO(true);
    balloonAttachmentSpriteRenderer->sprite = sprite;
}

void BalloonDataSetter::SetSortingOrder(int n) {
    if (balloonSpriteRenderer) balloonSpriteRenderer->sortingOrder = n;
    // For n = 10 the body gets 10 and the thread 9. Balloons numbered 10 and 11 would therefore
    // have the second thread share the order of the first body; steps of 2 keep them apart.
    if (threadSpriteRenderer) threadSpriteRenderer->sortingOrder = n - 1;
}

void BalloonDataSetter::SetBalloonMovementData(bool canMove, BalloonMoveDirection direction, float speed) {
    if (!balloonMainMovement) return;
    balloonMainMovement->SetBalloonMoveDirection(direction);
    balloonMainMovement->SetBalloonSpeed(speed);
    // Switched last, so that direction and speed are already in place when travel is turned on.
    balloonMainMovement->SetCanMove(canMove);
}

void BalloonDataSetter::SetBalloonMoveSpeedOnly(float speed) {
    if (balloonMainMovement) balloonMainMovement->SetBalloonSpeed(speed);
}

void BalloonDataSetter::SetBalloonEffectData(bool canEffect, BalloonEffectType type, float speed, float amplitude) {
    if (!balloonEffectDirection) return;
    balloonEffectDirection->SetBalloonEffectType(type);
    balloonEffectDirection->SetBalloonEffectSpeed(speed);
    balloonEffectDirection->SetBalloonEffectAmplitude(amplitude);
    // Must stay last: passing true makes the component take its current local position as the
    // reference, and the sway then starts with the new type, speed and amplitude. Passing false
    // leaves the old reference alone.
    balloonEffectDirection->SetCanEffect(canEffect);
}

std::shared_ptr<engine::Sprite> BalloonDataSetter::GetBalloonSprite() const {
    return balloonSpriteRenderer ? balloonSpriteRenderer->sprite : nullptr;
}

TOBBI_REGISTER_COMPONENT(BalloonDataSetter);
