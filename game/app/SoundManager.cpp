/*
 * Plays the music through one source found on the manager's own object, and each other clip
 * through a source added to that object for it. PlaySound and PlaySound_Voice both go through
 * AddSource and differ in whether the sounds switch sets the volume. The music methods use the
 * source that OnCreate looked up and do nothing when there is none.
 */
#include "app/SoundManager.h"

#include <utility>

#include "app/AudioHandler.h"
#include "app/WaitForAudioSource.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"

void SoundManager::OnCreate() {
    if (!Instance) {
        Instance = this;
        engine().KeepAcrossScenes(&gameObject());
    } else {
        // The first one keeps playing; this scene's copy goes.
        engine().Destroy(&gameObject());
    }
    _bgAudioSource = GetComponent<engine::AudioSource>();
}

void SoundManager::OnDestroy() {
    // A second copy sent away by OnCreate ends here too and must not clear the slot the first one
    // holds.
    if (Instance == this) Instance = nullptr;
}

engine::AudioSource* SoundManager::AddSource(std::shared_ptr<engine::AudioClip> clip, bool loop,
                                             bool obeySoundsSwitch) {
    auto* source = gameObject().AddComponent<engine::AudioSource>();
    // Started here, not when it wakes (which may come later inside a template's construction).
    source->SetPlayOnAwake(false);
    source->Pause();
    source->SetClip(std::move(clip));
    source->SetLoop(loop);
    // The switch is read once, as the clip starts.
    if (obeySoundsSwitch) source->SetVolume(AudioHandler::SoundsVolume());
    source->Play();
    // Play has to come first: the wait ends as soon as the source is not playing, so an earlier
    // start could remove the source unheard.
    if (!loop) StartRoutine(RemoveWhenDone(source));
    return source;
}

engine::AudioSource* SoundManager::PlaySound(std::shared_ptr<engine::AudioClip> clip, bool loop) {
    return AddSource(std::move(clip), loop, true);
}

engine::AudioSource* SoundManager::PlaySound_Voice(std::shared_ptr<engine::AudioClip> clip) {
    return AddSource(std::move(clip), false, false);
}

engine::Routine SoundManager::RemoveWhenDone(engine::Ref<engine::AudioSource> source) {
    co_await WaitForAudioSource(source.get());
    // The wait also ends when the source is already gone, hence this check.
    if (source) engine().Destroy(source.get());
}

void SoundManager::PlayBgMusic(std::shared_ptr<engine::AudioClip> bgClip) {
    engine::AudioSource* bg = _bgAudioSource.get();
    if (!bg) return;
    bg->Pause();
    bg->SetClip(std::move(bgClip));
    bg->SetLoop(true);
    bg->SetVolume(AudioHandler::MusicVolume());
    bg->Play();
}

void SoundManager::PauseBgMusic() {
    if (_bgAudioSource) _bgAudioSource->Pause();
}

void SoundManager::ResumeBgMusic() {
    if (_bgAudioSource) _bgAudioSource->Play();
}

TOBBI_REGISTER_COMPONENT(SoundManager);
TOBBI_STATIC_RESET(SoundManager, [] { SoundManager::Instance = nullptr; });
