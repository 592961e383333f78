#pragma once
// The feeding game: a frog sits under clusters that carry food. It looks up at every pop, eats what
// lands on it, looks sad at what falls past, and the water splashes where food lands in it.
#include <memory>
#include <vector>

#include "balloons/games/pop_to_feed/CharacterScript.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PopToFeedManager : public engine::Component {
public:
    TOBBI_COMPONENT(PopToFeedManager)

    // The first manager created while no live one is registered; a destroyed one counts as none.
    static inline engine::Ref<PopToFeedManager> Instance;

    using Clips = std::vector<std::shared_ptr<engine::AudioClip>>;

    engine::Ref<CharacterScript> characterScript;
    engine::Ref<engine::SceneObject> waveParent;
    std::shared_ptr<engine::TemplateAsset> waterEffectPrefab;
    Clips wrongAudioArray;
    Clips dropInWaterAudioArray;
    Clips eatingAudioArray;
    // Said once the food is eaten, so a good catch is praised in words as well as munched.
    Clips eatingVoiceAudioArray;
    float eatingVoiceDelay = 0.5f;

    static constexpr float WAVE_LIFETIME = 5;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;

    void PlayCharacterAnimation(CharacterScript::FrogAnimations animation);
    // A splash wave at `position` under waveParent, gone after WAVE_LIFETIME seconds.
    void InstantiateWave(engine::Vec3 position);
    void PlayWrongAudio(float delay);
    void PlayDropInWaterAudio(float delay);
    // The munch now and the praise a moment later.
    void PlayEatingAudio(float delay);
    void DelayPlayAudio(const Clips& clips, float delay);
    static void PlayAudio(const Clips& clips);
};
