#pragma once
// Sound helpers for mini-game templates: a looping sound that fades in and out (honouring the sounds
// switch), and a forwarder of sounds and music to the app facade.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace VantroBase::Core::Scripts {

class LoopingAudio : public engine::Component {
public:
    TOBBI_COMPONENT(LoopingAudio)
    static constexpr float AudioVariationMultiplier = 0.35f;

    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;

    void Fields(engine::FieldVisitor& v) override;
    void PlaySound();
    void PlaySoundWithVariation();
    void StopSound();
    void ChangeClip(std::shared_ptr<engine::AudioClip> clip);

private:
    engine::AudioSource& Source();
};

class MiniGameAudioHandler : public engine::Component {
public:
    TOBBI_COMPONENT(MiniGameAudioHandler)
    void PlaySound(std::shared_ptr<engine::AudioClip> audioClip);
    void PlaySoundWithVariation(std::shared_ptr<engine::AudioClip> audioClip);
    void PlayBgSound(std::shared_ptr<engine::AudioClip> audioClip);
};

}  // namespace VantroBase::Core::Scripts
