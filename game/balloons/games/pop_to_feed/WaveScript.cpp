/*
 * Plays one of two named animation states on the wave's animator, and does nothing when no
 * animator is set.
 */
#include "balloons/games/pop_to_feed/WaveScript.h"

#include "engine/content/ComponentRegistry.h"

void WaveScript::Fields(engine::FieldVisitor& v) {
    v("myAnimator", myAnimator);
    v("idleAnimConstant", idleAnimConstant);
    v("waveAnimConstant", waveAnimConstant);
}

void WaveScript::PlayIdleANim() {
    if (engine::Animator* a = myAnimator.get()) a->Play(idleAnimConstant);
}

void WaveScript::PlayWaveAnim() {
    if (engine::Animator* a = myAnimator.get()) a->Play(waveAnimConstant);
}

TOBBI_REGISTER_COMPONENT(WaveScript);
