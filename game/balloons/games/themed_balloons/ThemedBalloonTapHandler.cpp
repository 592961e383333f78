/*
 * Decides what a touch does by asking the spawner whether this balloon's separate sprite is the
 * one on the board. A match pops the balloon and ends the finger hint; anything else shakes it and
 * leaves it touchable. The manager supplies voice and face, and the touch still works without it.
 */
#include "balloons/games/themed_balloons/ThemedBalloonTapHandler.h"

#include "balloons/games/themed_balloons/ThemeBalloonManager.h"
#include "balloons/games/themed_balloons/ThemedBalloonSpawnner.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace {
constexpr float RIGHT_VOICE_DELAY = 0.1f;
}  // namespace

void ThemedBalloonTapHandler::Fields(engine::FieldVisitor& v) {
    BalloonTapHandler::Fields(v);
    v("wrongShakeZval", wrongShakeZval);
}

void ThemedBalloonTapHandler::OnCreate() { balloonDataSetter = GetComponent<BalloonDataSetter>(); }

void ThemedBalloonTapHandler::OnPointerDown(engine::SceneObject*, engine::Vec3) {
    if (HasPopped()) return;  // popped this frame already: one voice per balloon
    if (BalloonDataSetter* setter = balloonDataSetter.get()) {
        balloonColor = setter->GetBalloonColor();
        balloonSprite = setter->GetBalloonSprite();
        separateBalloonSprite = setter->GetSeparateBalloonSprite();
    }
    ThemedBalloonSpawnner* spawner = ThemedBalloonSpawnner::Instance.get();
    ThemeBalloonManager* manager = ThemeBalloonManager::Instance.get();
    // Without a spawner, or with no separate sprite, the touch counts as wrong.
    if (spawner && spawner->isSeparateBalloonMatch(separateBalloonSprite)) {
        if (manager) manager->PlayCorrectAudio(RIGHT_VOICE_DELAY);
        spawner->HideTutoMethod();
        canClick = false;
        PlayPopEffect();
        PlayPopSound();
        if (manager) manager->PlayCharacterAnim_Happy();
        return;
    }
    engine::log::Info("Cannot Pop");
    if (manager) manager->PlayWrongAudio(0);
    // Every touch shakes from upright again, however far the last shake had come.
    _shake.Kill();
    // A shake killed at a tilt of 9 degrees leaves the balloon at 9. Zeroing z first stops the
    // next punch from starting there and letting the tilt build up.
    const engine::Vec3 euler = transform().localEulerAngles();
    transform().SetLocalEulerAngles({euler.x, euler.y, 0});
    _shake = engine::DoPunchRotation(transform(), {0, 0, wrongShakeZval}, SHAKE_TIME, SHAKE_VIBRATO, SHAKE_ELASTICITY)
                 .SetEase(engine::Ease::InOutSine);
    if (manager) manager->PlayCharacterAnim_Sad();
}

TOBBI_REGISTER_COMPONENT(ThemedBalloonTapHandler, BalloonTapHandler);
