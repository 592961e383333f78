#pragma once
// The app's main background music and its common sounds, both obeying the stored switches. Sits on
// the app facade's scene object with two audio sources: the first plays the music, the second the
// overlapping one-shots. It is also the one place the music and sounds switches take effect: the
// settings panel sets them here and the sound manager asks here how loud to play.
#include <memory>
#include <vector>

#include "app/CommonSound.h"
#include "app/SingletonComponent.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Fields.h"

struct AudioPairs {
    CommonSound name = CommonSound::MainAppBgMusic;
    std::shared_ptr<engine::AudioClip> audioClip;

    void Fields(engine::FieldVisitor& v) {
        v("name", name);
        v("audioClip", audioClip);
    }
};

class AudioHandler : public SingletonComponent<AudioHandler> {
public:
    TOBBI_COMPONENT(AudioHandler)

    static constexpr float AUDIO_VARIATION_MULTIPLIER = 0.35f;
    std::vector<AudioPairs> commonSounds;

    void Fields(engine::FieldVisitor& v) override { v("commonSounds", commonSounds); }
    void OnStart() override;

    // The stored switches, read afresh each time so a change counts from the next sound on.
    static bool IsMusicOn();
    static bool IsSoundsOn();
    // The volume a switch gives: 1 when on, 0 when off.
    static float MusicVolume() { return IsMusicOn() ? 1.0f : 0.0f; }
    static float SoundsVolume() { return IsSoundsOn() ? 1.0f : 0.0f; }
    // Stores the music switch and applies it at once: the app music plays (PlayBgMusic) or pauses.
    static void SetMusicSwitch(bool on);
    // Stores the sounds switch; the next sound obeys it.
    static void SetSoundsSwitch(bool on);

    // Plays the current music at the music switch's volume: 1 when on, 0 (silently) when off.
    void PlayBgMusic();
    // Swaps the music; it only starts when the music switch is on, at the volume last set.
    void ChangeBgMusic(std::shared_ptr<engine::AudioClip> bgAudioClip);
    void PauseBgMusic();
    // One-shots, only when the sounds switch is on.
    void PlaySound(std::shared_ptr<engine::AudioClip> soundAudioClip);
    void PlaySoundWithVariation(std::shared_ptr<engine::AudioClip> soundAudioClip);
    // The clip of the first entry for `soundName`; null when there is none.
    std::shared_ptr<engine::AudioClip> GetCommonAudioClip(CommonSound soundName) const;

    void PlayDefaultBgMusic() { ChangeBgMusic(GetCommonAudioClip(CommonSound::MainAppBgMusic)); }
    void PlayInGameBgMusic() { ChangeBgMusic(GetCommonAudioClip(CommonSound::InGameBGMusic)); }
    void PlayWrongSound() { PlaySound(GetCommonAudioClip(CommonSound::WrongFeedback)); }
    void PlayRightSound() { PlaySound(GetCommonAudioClip(CommonSound::RightFeedback)); }
    void PlayButtonClickSound() { PlaySound(GetCommonAudioClip(CommonSound::PlayButtonClick)); }
    void ButtonClickSound() { PlaySound(GetCommonAudioClip(CommonSound::ButtonClick)); }
    void PlayItemTapSound() { PlaySound(GetCommonAudioClip(CommonSound::ItemPick)); }

private:
    // Taken on the first frame: the object's first audio source and its second.
    engine::Ref<engine::AudioSource> _bgAudioSource;
    engine::Ref<engine::AudioSource> _soundsAudioSource;
};
