/*
 * Gives the feeding game's other objects one place, reached through Instance, to ask for the
 * frog's moods, water splashes and sounds. It makes no game decisions itself: callers say what
 * happened and it plays the matching reaction. The delayed sounds all go through DelayPlayAudio,
 * which runs the shared audio routine on this component.
 */
#include "balloons/games/pop_to_feed/PopToFeedManager.h"

#include "balloons/core/BalloonGameManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

void PopToFeedManager::Fields(engine::FieldVisitor& v) {
    v("characterScript", characterScript);
    v("waveParent", waveParent);
    v("waterEffectPrefab", waterEffectPrefab);
    v("wrongAudioArray", wrongAudioArray);
    v("dropInWaterAudioArray", dropInWaterAudioArray);
    v("eatingAudioArray", eatingAudioArray);
    v("eatingVoiceAudioArray", eatingVoiceAudioArray);
    v("eatingVoiceDelay", eatingVoiceDelay);
}

void PopToFeedManager::OnCreate() {
    if (!Instance) Instance = this;
    BalloonGameManager::PlayGameMusic();
}

void PopToFeedManager::PlayCharacterAnimation(CharacterScript::FrogAnimations animation) {
    // Without a character the request is dropped, so callers need not check for one.
    if (CharacterScript* frog = characterScript.get()) frog->PlayAnimation(animation);
}

void PopToFeedManager::InstantiateWave(engine::Vec3 position) {
    if (!waterEffectPrefab) {
        engine::log::Error("PopToFeedManager: no splash wave template");
        return;
    }
    // With no waveParent the wave is created without a parent.
    engine::Transform* parent = waveParent ? &waveParent->transform() : nullptr;
    engine::SceneObject* wave = engine::Instantiate(*waterEffectPrefab, position, {0, 0, 0}, parent);
    if (!wave) return;
    // The wave's local scale is set to 1 whatever the template was saved with.
    wave->transform().SetLocalScale({1, 1, 1});
    engine().Destroy(wave, WAVE_LIFETIME);
}

void PopToFeedManager::DelayPlayAudio(const Clips& clips, float delay) {
    StartRoutine(BalloonGameManager::DelayPlayAudio(clips, delay));
}

void PopToFeedManager::PlayAudio(const Clips& clips) { BalloonGameManager::PlayAudio(clips); }

void PopToFeedManager::PlayWrongAudio(float delay) { DelayPlayAudio(wrongAudioArray, delay); }
void PopToFeedManager::PlayDropInWaterAudio(float delay) { DelayPlayAudio(dropInWaterAudioArray, delay); }

void PopToFeedManager::PlayEatingAudio(float delay) {
    DelayPlayAudio(eatingAudioArray, delay);
    // The voice delay is added to the caller's delay: with 0 and the default 0.5, the munch is due
    // at once and the voice half a second later.
    if (!eatingVoiceAudioArray.empty()) DelayPlayAudio(eatingVoiceAudioArray, delay + eatingVoiceDelay);
}

TOBBI_REGISTER_COMPONENT(PopToFeedManager);
TOBBI_STATIC_RESET(PopToFeedManager, [] { PopToFeedManager::Instance.reset(); });
