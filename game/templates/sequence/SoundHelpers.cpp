/*
 * Plays one looping source, faded through volume tweens, and passes single sounds and music on to
 * the app's plugin manager when there is one. The source is found or made on first use. Every play
 * or stop begins by killing the tweens aimed at it, so an older fade does not work against the new
 * request. The sounds switch is asked before starting, not before stopping.
 */
#include "templates/sequence/SoundHelpers.h"

#include "app/AudioHandler.h"
#include "app/PluginManager.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Random.h"

namespace VantroBase::Core::Scripts {

void LoopingAudio::Fields(engine::FieldVisitor& v) {
    v("audioSource", audioSource);
    v("audioClip", audioClip);
    v.Method("PlaySound", [this] { PlaySound(); });
    v.Method("PlaySoundWithVariation", [this] { PlaySoundWithVariation(); });
    v.Method("StopSound", [this] { StopSound(); });
}

engine::AudioSource& LoopingAudio::Source() {
    // An assigned source keeps its own loop setting and clip; only one made here is set to loop
    // and given audioClip.
    if (!audioSource) {
        engine::AudioSource* source = gameObject().AddComponent<engine::AudioSource>();
        source->SetLoop(true);
        source->SetPlayOnAwake(false);
        source->SetClip(audioClip);
        audioSource = source;
    }
    return *audioSource;
}

void LoopingAudio::PlaySound() {
    engine::AudioSource& source = Source();
    engine::KillTweensOf(&source);
    if (!AudioHandler::IsSoundsOn()) return;
    source.SetVolume(0);
    source.SetPitch(1);
    source.Play();
    // The tween's callbacks hold this reference instead of a raw pointer and test it at each step,
    // so a fade that outlives the source reads 0 and writes nothing.
    engine::Ref<engine::AudioSource> s = &source;
    // Rises from the 0 set above to 0.8 in half a second.
    engine::DoFloat([s] { return s ? s->volume() : 0.0f; }, [s](float x) { if (s) s->SetVolume(x); }, 0.8f, 0.5f)
        .SetTarget(&source);
}

void LoopingAudio::PlaySoundWithVariation() {
    engine::AudioSource& source = Source();
    engine::KillTweensOf(&source);
    if (!AudioHandler::IsSoundsOn()) return;
    engine::Random& r = engine::Random::Shared();
    // With a multiplier of 0.35 the volume falls between 0.65 and 1 and the pitch between 0.65 and
    // 1.35. The volume applies at once, without a fade.
    source.SetVolume(r.Range(1 - AudioVariationMultiplier, 1.0f));
    source.SetPitch(r.Range(1 - AudioVariationMultiplier, 1 + AudioVariationMultiplier));
    source.Play();
}

void LoopingAudio::StopSound() {
    engine::AudioSource& source = Source();
    engine::KillTweensOf(&source);
    engine::Ref<engine::AudioSource> s = &source;
    // Fades from whatever the volume is now, so stopping halfway through a fade-in makes no jump.
    engine::DoFloat([s] { return s ? s->volume() : 0.0f; }, [s](float x) { if (s) s->SetVolume(x); }, 0, 0.5f)
        .SetTarget(&source)
        .OnComplete([s] {
            if (s) s->Stop();
        });
}

void LoopingAudio::ChangeClip(std::shared_ptr<engine::AudioClip> clip) {
    // Stored first, so that a source created by the next line starts out with the new clip.
    audioClip = clip;
    Source().SetClip(std::move(clip));
}

void MiniGameAudioHandler::PlaySound(std::shared_ptr<engine::AudioClip> audioClip) {
    if (PluginManager::Instance) PluginManager::Instance->PlaySound(std::move(audioClip));
}

void MiniGameAudioHandler::PlaySoundWithVariation(std::shared_ptr<engine::AudioClip> audioClip) {
    if (PluginManager::Instance) PluginManager::Instance->PlaySoundWithVariation(std::move(audioClip));
}

void MiniGameAudioHandler::PlayBgSound(std::shared_ptr<engine::AudioClip> audioClip) {
    if (PluginManager::Instance) PluginManager::Instance->ChangeBgSound(std::move(audioClip));
}

}  // namespace VantroBase::Core::Scripts

using VantroBase::Core::Scripts::LoopingAudio;
using VantroBase::Core::Scripts::MiniGameAudioHandler;
TOBBI_REGISTER_COMPONENT(LoopingAudio);
TOBBI_REGISTER_COMPONENT(MiniGameAudioHandler);
