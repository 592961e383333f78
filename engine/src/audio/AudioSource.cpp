/*
 * Plays one main clip voice and a list of one-shots through the shared mixer, holding only their
 * ids. The audio system is fetched, and the source registered with it, on first need; before that,
 * setters merely store values. Setters and field loading end in Sync, which sends the mixer
 * whatever differs from what the voice last received. Release stops everything and unregisters.
 */
#include "engine/audio/AudioSource.h"
#include "engine/content/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Narrower than the mixer's own range, which goes up to 4.
float SourceVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
// Only rules out NaN and infinity; the mixer limits the range.
float SourcePitch(float p) { return std::isfinite(p) ? p : 1.0f; }

// Exists in the mixer and has not reached its end (paused voices included).
bool VoiceAlive(const AudioMixer& m, VoiceId id) { return id != 0 && (m.IsPlaying(id) || m.IsPaused(id)); }

}  // namespace

// Passes false so that the game object is not asked for its path during destruction. After
// OnDestroy this does nothing, as system_ is already null.
AudioSource::~AudioSource() { Release(false); }

void AudioSource::Fields(FieldVisitor& v) {
    v("clip", clip_);
    v("volume", volume_);
    v("pitch", pitch_);
    v("loop", loop_);
    v("playOnAwake", playOnAwake_);
    v("mute", mute_);
    if (v.Reading()) Sync();
}

// Registers as a side effect, so paths that only stop or query test system_ instead of calling
// this.
AudioSystem& AudioSource::System() {
    if (!system_) {
        system_ = &engine().Module<AudioSystem>();
        sourceId_ = system_->Register(*this);
    }
    return *system_;
}

bool AudioSource::CanPlay() {
    if (isActiveAndEnabled()) return true;
    if (!warnedInactive_) {
        warnedInactive_ = true;
        log::Warning("Audio: the source on '" + gameObject().Path() + "' is disabled or inactive; not playing");
    }
    return false;
}

VoiceId AudioSource::Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    AudioSystem& system = System();
    const VoiceId id = system.Mixer().Play(std::move(clip), volume, pitch_, loop, sourceId_);
    // While everything is paused, a new voice is created but held at once, to be resumed along
    // with the others.
    if (id != 0 && system.AllPaused()) system.Mixer().Pause(id);
    return id;
}

void AudioSource::Play() {
    if (!CanPlay()) return;
    // Must precede the paused check: if the clip was changed meanwhile, this drops the old voice,
    // and Play starts the new clip instead of resuming the old one.
    Sync();
    if (paused_ && VoiceAlive(System().Mixer(), voice_)) {
        UnPause();
        return;
    }
    StopClipVoice();
    // Remember what the voice starts with, since Sync compares against these values.
    voiceClip_ = clip_;
    voiceVolume_ = VoiceVolume();
    voicePitch_ = pitch_;
    voiceLoop_ = loop_;
    voice_ = Start(clip_, voiceVolume_, loop_);
}

// Leaves one-shots running. Clearing paused_ makes the next Play start afresh.
void AudioSource::StopClipVoice() {
    if (voice_ != 0 && system_) system_->Mixer().Stop(voice_);
    voice_ = 0;
    voiceClip_.reset();
    paused_ = false;
}

void AudioSource::Stop() {
    StopClipVoice();
    if (system_)
        for (const OneShot& s : oneShots_) system_->Mixer().Stop(s.id);
    oneShots_.clear();
}

// Affects the clip voice only; one-shots play on.
void AudioSource::Pause() {
    if (paused_ || !system_ || !VoiceAlive(system_->Mixer(), voice_)) return;
    paused_ = true;
    system_->Mixer().Pause(voice_);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // During a global pause only the flag is cleared; the later Hold(false) then resumes the
    // voice.
    if (system_ && !system_->AllPaused()) system_->Mixer().Resume(voice_);
}

// A voice held by the global pause still counts as playing, because only the source's own pause
// sets paused_.
bool AudioSource::isPlaying() const { return !paused_ && system_ && VoiceAlive(system_->Mixer(), voice_); }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || !CanPlay()) return;
    Sync();
    const AudioMixer& m = System().Mixer();
    // Forget the ones that ended, so a busy sounds source keeps a short list.
    std::erase_if(oneShots_, [&m](const OneShot& s) { return !VoiceAlive(m, s.id); });
    // Fixed at the call, so later volume changes do not reach this sound. The scale may exceed 1:
    // volume 0.5 with scale 3 gives 1.5.
    const float volume = volume_ * (std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f);
    // A muted one-shot still runs, silently, and its real volume is stored so that unmuting brings
    // it back partway through.
    const VoiceId id = Start(std::move(clip), mute_ ? 0.0f : volume, false);
    if (id != 0) oneShots_.push_back({id, volume});
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    Sync();
}

void AudioSource::SetVolume(float volume) {
    volume_ = volume;
    Sync();
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = pitch;
    Sync();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    Sync();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    Sync();
}

float AudioSource::time() const { return voice_ != 0 && system_ ? system_->Mixer().Time(voice_) : 0.0f; }

void AudioSource::Sync() {
    // Fields may also be written straight into (template loading, animation bindings).
    volume_ = SourceVolume(volume_);
    pitch_ = SourcePitch(pitch_);
    if (!system_) return;
    AudioMixer& m = system_->Mixer();
    // A new clip stops the old voice but does not start another; that takes a call to Play.
    if (voice_ != 0 && clip_ != voiceClip_) StopClipVoice();
    if (voice_ != 0) {
        if (const float v = VoiceVolume(); v != voiceVolume_) {
            voiceVolume_ = v;
            m.SetVolume(voice_, v);
        }
        if (pitch_ != voicePitch_) {
            voicePitch_ = pitch_;
            m.SetPitch(voice_, pitch_);
        }
        if (loop_ != voiceLoop_) {
            voiceLoop_ = loop_;
            m.SetLoop(voice_, loop_);
        }
    }
    // One-shots are touched only when mute flips, and each returns to its own stored volume.
    if (mute_ != oneShotsMuted_) {
        oneShotsMuted_ = mute_;
        for (const OneShot& s : oneShots_) m.SetVolume(s.id, mute_ ? 0.0f : s.volume);
    }
}

void AudioSource::Hold(bool held) {
    if (!system_) return;
    AudioMixer& m = system_->Mixer();
    auto apply = [&m, held](VoiceId id) {
        if (held)
            m.Pause(id);
        else
            m.Resume(id);
    };
    // A voice the source paused itself is skipped, or releasing the hold would resume it.
    if (voice_ != 0 && !paused_) apply(voice_);
    for (const OneShot& s : oneShots_) apply(s.id);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

// One-shots already started play to their end after disabling.
void AudioSource::OnDisable() { StopClipVoice(); }

void AudioSource::OnDestroy() { Release(true); }

void AudioSource::Release(bool recordPath) {
    if (!system_) return;
    // Needs system_ to reach the mixer, so it comes before the pointer is cleared.
    Stop();
    system_->Unregister(sourceId_, recordPath ? gameObject().Path() : std::string());
    system_ = nullptr;
}

}  // namespace engine

namespace engine {
TOBBI_REGISTER_COMPONENT(AudioSource);
}  // namespace engine
