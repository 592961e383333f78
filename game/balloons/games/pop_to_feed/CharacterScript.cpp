/*
 * Maps each mood to an animation state name held in a field, so the names can differ from one
 * character to another without a code change. PlayAnimation picks the name, remembers it and
 * passes it to the animator, while RuntimeState reports the remembered one.
 */
#include "balloons/games/pop_to_feed/CharacterScript.h"

#include "engine/content/ComponentRegistry.h"

void CharacterScript::Fields(engine::FieldVisitor& v) {
    v("characterMouthPos", characterMouthPos);
    v("animator", animator);
    v("frogIdleAnimConstant", frogIdleAnimConstant);
    v("frogLookUpAnimConstant", frogLookUpAnimConstant);
    v("frogEatAnimConstant", frogEatAnimConstant);
    v("frogSadAnimConstant", frogSadAnimConstant);
}

void CharacterScript::RuntimeState(engine::StateWriter& w) const { w.Text("lastPlayed", _lastPlayed); }

engine::Vec2 CharacterScript::GetMouthPos() const {
    const engine::Vec3 p = characterMouthPos ? characterMouthPos->transform().position() : transform().position();
    return {p.x, p.y};
}

void CharacterScript::PlayAnimation(FrogAnimations animation) {
    const std::string* state = nullptr;
    switch (animation) {
        case FrogAnimations::idle: state = &frogIdleAnimConstant; break;
        case FrogAnimations::LookUp: state = &frogLookUpAnimConstant; break;
        case FrogAnimations::Eat: state = &frogEatAnimConstant; break;
        case FrogAnimations::Sad: state = &frogSadAnimConstant; break;
    }
    if (!state) return;
    // Recorded before the animator is looked up, so the request shows in the runtime state even
    // when no animator is set.
    _lastPlayed = *state;
    if (engine::Animator* a = animator.get()) a->Play(*state);
}

TOBBI_REGISTER_COMPONENT(CharacterScript);
