#pragma once
// A sound player on a scene object: one clip voice at a time (music, a looping pump, a voice-over)
// plus any number of fire-and-forget one-shots. Volume, pitch, loop and mute apply live to the clip
// voice, so a tween can fade music frame by frame through SetVolume.
//
// Enabling the source plays its clip when playOnAwake is set. Disabling it (or deactivating its
// object) stops the clip voice and lets one-shots ring out; destroying it stops everything.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Object.h"

namespace engine {

class AudioSystem;

class AudioSource final : public Component {
public:
    TOBBI_COMPONENT(AudioSource)

    AudioSource() = default;
    explicit AudioSource(std::shared_ptr<AudioClip> clip) : clip_(std::move(clip)) {}
    ~AudioSource() override;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    void Fields(FieldVisitor& v) override;

    // Starts the clip from its beginning, replacing the clip voice; a paused clip carries on
    // instead. Does nothing (after one warning) while the source is disabled or inactive.
    void Play();
    // Silences the source: the clip voice and its one-shots.
    void Stop();
    void Pause();
    void UnPause();
    // True while the clip voice plays (not while paused by Pause). One-shots do not count.
    bool isPlaying() const;
    // Plays `clip` once, over whatever else plays, at volume × volumeScale and the current pitch.
    // Later changes of volume and pitch leave it alone; mute silences it too.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops the clip voice; Play starts the new one.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    // Seconds into the clip voice; 0 without one.
    float time() const;
    // Names this source in the start timeline; 0 until its first sound.
    int sourceId() const { return sourceId_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    struct OneShot {
        VoiceId id = 0;
        float volume = 0;  // before mute
    };

    AudioSystem& System();
    bool CanPlay();
    float VoiceVolume() const { return mute_ ? 0.0f : volume_; }
    VoiceId Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void StopClipVoice();
    // Brings the voices in line with the fields, however they were written.
    void Sync();
    // The system's PauseAll.
    void Hold(bool held);
    // Stops every voice and leaves the system, naming the object's last path when asked.
    void Release(bool recordPath);

    // Authored fields.
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool mute_ = false;

    AudioSystem* system_ = nullptr;  // set on the first sound; the system outlives every scene
    int sourceId_ = 0;
    VoiceId voice_ = 0;
    bool paused_ = false;  // by Pause, until UnPause or Play
    // What the clip voice was last given, so Sync only touches the mixer on a change.
    std::shared_ptr<const AudioClip> voiceClip_;
    float voiceVolume_ = 1;
    float voicePitch_ = 1;
    bool voiceLoop_ = false;
    bool oneShotsMuted_ = false;
    std::vector<OneShot> oneShots_;
    bool warnedInactive_ = false;
};

}  // namespace engine
