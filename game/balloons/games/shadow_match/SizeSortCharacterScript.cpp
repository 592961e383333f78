/*
 * Drives a character's animator and, when isBalloonEffect is set, the two balloon movement
 * components tied to it. Each animation request goes through Play with a state name that content
 * can change. The animator and both movement components are optional, and a missing one is
 * skipped.
 */
#include "balloons/games/shadow_match/SizeSortCharacterScript.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

void SizeSortCharacterScript::Fields(engine::FieldVisitor& v) {
    v("animator", animator);
    v("idleAnimConstant", idleAnimConstant);
    v("takingBalloonAnimConstant", takingBalloonAnimConstant);
    v("exitAnimConstant", exitAnimConstant);
    v("balloonSRArray", balloonSRArray);
    v("isSpecialSR", isSpecialSR);
    v("specialSR", specialSR);
    v("isBalloonEffect", isBalloonEffect);
    v("balloonMainMovementScript", balloonMainMovementScript);
    v("balloonEffectDirectionScript", balloonEffectDirectionScript);
}

void SizeSortCharacterScript::Play(const std::string& state) {
    if (engine::Animator* a = animator.get()) a->Play(state);
}

void SizeSortCharacterScript::Play_ExitAnim() {
    engine::log::Info("Exit Anim");
    Play(exitAnimConstant);
    // A character without the effect plays its exit animation and stays where that leaves it; the
    // steps below start the travel and the sway.
    if (!isBalloonEffect) return;
    if (BalloonMainMovement* move = balloonMainMovementScript.get()) {
        move->canMove = true;
        move->IncreaseSpeedOverTime(1, 1.25f, 4, true, 5);
    }
    if (BalloonEffectDirection* sway = balloonEffectDirectionScript.get()) {
        sway->SetCanEffect(true);
        sway->SetTimeOffset(0);
        sway->SetCanEffect(true);
        sway->IncreaseAmplitudeOverTime(0.5f, 0.5f);
    }
}

// Travel and sway get the same factor, so they stay in step: 1.5 is handed to both. Without the
// balloon effect the call does nothing.
void SizeSortCharacterScript::BalloonSpeedModifier(float _speedMultiplier) {
    if (!isBalloonEffect) return;
    if (BalloonMainMovement* move = balloonMainMovementScript.get()) move->SpeedModifierMethod(_speedMultiplier);
    if (BalloonEffectDirection* sway = balloonEffectDirectionScript.get()) sway->SpeedModifierMethod(_speedMultiplier);
}

TOBBI_REGISTER_COMPONENT(SizeSortCharacterScript);
