/*
 * Decides what becomes of falling food from the tag of the trigger it touches. Eating and landing
 * in water are final: each sets its flag, takes the body out of the physics and starts a routine
 * that ends by shrinking and destroying the object. Passing the detector only plays an animation.
 * The manager is optional, and without it the food still runs through its ending.
 */
#include "balloons/clusters/AttachmentScript.h"

#include "balloons/core/ParticleColorHandler.h"
#include "balloons/games/pop_to_feed/CharacterScript.h"
#include "balloons/games/pop_to_feed/PopToFeedManager.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

void AttachmentScript::Fields(engine::FieldVisitor& v) {
    v("visualSR", visualSR);
    v("attachmentColor", attachmentColor);
    v("eatEffectPrefab", eatEffectPrefab);
}

void AttachmentScript::RuntimeState(engine::StateWriter& w) const {
    w.Flag("eaten", _eaten);
    w.Flag("inWater", _inWater);
}

void AttachmentScript::RemoveBody() {
    if (auto* body = GetComponent<engine::Rigidbody2D>()) {
        // Destroy takes effect later, so the simulation is switched off first; otherwise the body
        // could go on falling against the tween that moves the food.
        body->simulated = false;
        engine().Destroy(body);
    }
}

void AttachmentScript::OnTriggerEnter2D(engine::Collider2D& other) {
    // Once eaten or in the water the food is done with the world.
    if (_eaten || _inWater) return;
    PopToFeedManager* manager = PopToFeedManager::Instance.get();
    engine::SceneObject& hit = other.gameObject();
    if (hit.CompareTag("Player")) {
        // Set before anything else, so the checks further down and later contacts leave the eaten
        // food alone.
        _eaten = true;
        if (manager) {
            manager->PlayCharacterAnimation(CharacterScript::FrogAnimations::Eat);
            manager->PlayEatingAudio(0);
        }
        RemoveBody();
        StartRoutine(EatAttachment(&hit));
    }
    // No flag is set here: the food keeps falling and can still reach the water.
    if (!_eaten && hit.CompareTag("Detector") && manager)
        manager->PlayCharacterAnimation(CharacterScript::FrogAnimations::Sad);
    if (!_eaten && hit.CompareTag("Destroyer")) {
        _inWater = true;
        if (manager) {
            manager->PlayWrongAudio(WRONG_AUDIO_DELAY);
            manager->InstantiateWave(transform().position());
        }
        RemoveBody();
        StartRoutine(AttachmentInWater());
    }
}

engine::Routine AttachmentScript::EatAttachment(engine::Ref<engine::SceneObject> frog) {
    // The touched object's own parents are asked first, then the manager's character. If neither
    // gives one, the target is the food's own position and it shrinks where it is.
    CharacterScript* character = frog ? frog->GetComponentInParent<CharacterScript>() : nullptr;
    if (!character && PopToFeedManager::Instance) character = PopToFeedManager::Instance->characterScript.get();
    const engine::Vec2 mouth = character ? character->GetMouthPos()
                                         : engine::Vec2{transform().position().x, transform().position().y};
    const engine::Vec3 at{mouth.x, mouth.y, 0};
    engine::DoMove(transform(), at, EAT_MOVE_TIME);
    // Waits as long as the move takes, so the effect appears when the food arrives. With the
    // shrinking after it, the food is gone about 0.5 s after the bite.
    co_await engine::Seconds(EAT_MOVE_TIME);
    if (eatEffectPrefab) {
        if (engine::SceneObject* effect = engine::Instantiate(*eatEffectPrefab, at, {0, 0, 0})) {
            if (auto* tint = effect->GetComponent<ParticleColorHandler>()) tint->SetColor(attachmentColor);
            // The effect has its own 2 s lifetime and outlasts the food, which goes after 0.25 s
            // more.
            engine().Destroy(effect, EAT_EFFECT_LIFETIME);
        }
    }
    engine::SceneObject* food = &gameObject();
    engine::DoScale(transform(), 0.0f, EAT_SHRINK_TIME).OnComplete([food] { food->engine().Destroy(food); });
}

engine::Routine AttachmentScript::AttachmentInWater() {
    if (PopToFeedManager* manager = PopToFeedManager::Instance.get()) manager->PlayDropInWaterAudio(0);
    co_await engine::Seconds(0);
    if (engine::SpriteRenderer* sprite = visualSR.get()) {
        engine::DoFadeColor([sprite] { return sprite->color; }, [sprite](engine::Color c) { sprite->color = c; }, 0,
                            WATER_FADE_TIME)
            .SetTarget(&sprite->gameObject());
    }
    engine::SceneObject* food = &gameObject();
    // Shrinks over the same 0.35 s as the fade, then removes the whole object, also when there is
    // no sprite to fade.
    engine::DoScale(transform(), 0.0f, WATER_FADE_TIME).OnComplete([food] { food->engine().Destroy(food); });
}

TOBBI_REGISTER_COMPONENT(AttachmentScript);
