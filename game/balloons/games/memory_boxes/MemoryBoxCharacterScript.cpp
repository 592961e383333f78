/*
 * Binds the friend's animator, balloon renderer and four state names to content fields, so each
 * friend can name its own animation states, and sets the held balloon's sprite if there is a
 * renderer for it.
 */
#include "balloons/games/memory_boxes/MemoryBoxCharacterScript.h"

#include "engine/content/ComponentRegistry.h"

void MemoryBoxCharacterScript::Fields(engine::FieldVisitor& v) {
    v("animator", animator);
    v("balloonSR", balloonSR);
    v("idleAnimConstant", idleAnimConstant);
    v("thinkingAnimConstant", thinkingAnimConstant);
    v("happyAnimConstant", happyAnimConstant);
    v("sadAnimConstant", sadAnimConstant);
}

void MemoryBoxCharacterScript::SetBalloonSR(const std::shared_ptr<engine::Sprite>& sprite) {
    if (balloonSR) balloonSR->sprite = sprite;
}

TOBBI_REGISTER_COMPONENT(MemoryBoxCharacterScript);
