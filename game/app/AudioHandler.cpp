/*
 * Runs music and one-shots through two audio sources on the component's own object, with
 * PrefsHandler as the store for both switches. OnStart finds the sources, and until then the play
 * and pause calls return without effect. Music and one-shots obey their switches differently:
 * PlayBgMusic still plays when music is off, at volume 0, while a one-shot is skipped.
 */
#include "app/AudioHandler.h"

#include <utility>

#include "app/PrefsHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"

namespace {
// The music starts a little below full volume until PlayBgMusic first sets it by the switch.
constexpr float kInitialBgVolume = 0.85f;
}  // namespace

// Sources are told apart by component order alone. With just one on the object, music works and
// one-shots stay silent.
void AudioHandler::OnStart() {
    std::vector<engine::AudioSource*> sources;
    gameObject().GetComponents(sources);
    if (!sources.empty()) _bgAudioSource = sources[0];
    if (sources.size() > 1) _soundsAudioSource = sources[1];
    if (_bgAudioSource) _bgAudioSource->SetVolume(kInitialBgVolume);
}

bool AudioHandler::IsMusicOn() { return PrefsHandler::GetStatus(PrefsAttribute::MusicStatus); }
bool AudioHandler::IsSoundsOn() { return PrefsHandler::GetStatus(PrefsAttribute::SoundsStatus); }

void AudioHandler::SetMusicSwitch(bool on) {
    // Stored before it is applied, because PlayBgMusic reads the switch back for its volume: in
    // the other order, turning music on would start it at 0.
    PrefsHandler::SetPrefValue(PrefsAttribute::MusicStatus, on);
    if (!Instance) return;
    if (on)
        Instance->PlayBgMusic();
    else
        Instance->PauseBgMusic();
}

void AudioHandler::SetSoundsSwitch(bool on) { PrefsHandler::SetPrefValue(PrefsAttribute::SoundsStatus, on); }

void AudioHandler::PlayBgMusic() {
    engine::AudioSource* bg = _bgAudioSource.get();
    if (!bg) return;
    bg->SetVolume(MusicVolume());
    bg->Play();
}

void AudioHandler::ChangeBgMusic(std::shared_ptr<engine::AudioClip> bgAudioClip) {
    engine::AudioSource* bg = _bgAudioSource.get();
    if (!bg) return;
    bg->Pause();
    bg->SetClip(std::move(bgAudioClip));
    // With the switch off the new clip stays in place unplayed, and SetMusicSwitch(true) starts it
    // later.
    if (IsMusicOn()) bg->Play();
}

void AudioHandler::PauseBgMusic() {
    if (_bgAudioSource) _bgAudioSource->Pause();
}

void AudioHandler::PlaySound(std::shared_ptr<engine::AudioClip> soundAudioClip) {
    engine::AudioSource* sounds = _soundsAudioSource.get();
    if (!sounds || !IsSoundsOn()) return;
    // The source is shared with PlaySoundWithVariation, which leaves its random volume and pitch
    // behind, so both are put back first.
    sounds->SetVolume(1);
    sounds->SetPitch(1);
    sounds->PlayOneShot(std::move(soundAudioClip));
}

void AudioHandler::PlaySoundWithVariation(std::shared_ptr<engine::AudioClip> soundAudioClip) {
    engine::AudioSource* sounds = _soundsAudioSource.get();
    if (!sounds || !IsSoundsOn()) return;
    engine::Random& random = engine::Random::Shared();
    // With the multiplier at 0.35, volume falls between 0.65 and 1, and pitch between 0.65 and
    // 1.35.
    sounds->SetVolume(random.Range(1 - AUDIO_VARIATION_MULTIPLIER, 1.0f));
    sounds->SetPitch(random.Range(1 - AUDIO_VARIATION_MULTIPLIER, 1 + AUDIO_VARIATION_MULTIPLIER));
    sounds->PlayOneShot(std::move(soundAudioClip));
}

std::shared_ptr<engine::AudioClip> AudioHandler::GetCommonAudioClip(CommonSound soundName) const {
    for (const AudioPairs& pair : commonSounds)
        if (pair.name == soundName) return pair.audioClip;
    return nullptr;
}

TOBBI_REGISTER_COMPONENT(AudioHandler);
TOBBI_STATIC_RESET(AudioHandler, [] { AudioHandler::Instance = nullptr; });
