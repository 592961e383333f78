#pragma once
// The mini-games' music, sounds and voice-overs. One instance, kept across scene switches; every
// short sound gets an audio source of its own that goes away when the sound ends.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class SoundManager : public engine::Component {
public:
    TOBBI_COMPONENT(SoundManager)

    static inline SoundManager* Instance = nullptr;

    void OnCreate() override;
    void OnDestroy() override;

    // A new source at the sounds switch's volume (1 or 0). A non-looping one removes itself when
    // the clip ends; a looping one belongs to the caller.
    engine::AudioSource* PlaySound(std::shared_ptr<engine::AudioClip> clip, bool loop);
    // As PlaySound(clip, false), but always heard: voice-overs ignore the sounds switch.
    engine::AudioSource* PlaySound_Voice(std::shared_ptr<engine::AudioClip> clip);
    // Loops `bgClip` on the manager's own source at the music switch's volume.
    void PlayBgMusic(std::shared_ptr<engine::AudioClip> bgClip);
    void PauseBgMusic();
    // Plays on at the volume last set.
    void ResumeBgMusic();

private:
    engine::AudioSource* AddSource(std::shared_ptr<engine::AudioClip> clip, bool loop, bool obeySoundsSwitch);
    engine::Routine RemoveWhenDone(engine::Ref<engine::AudioSource> source);

    engine::Ref<engine::AudioSource> _bgAudioSource;
};
