#pragma once
// Sums the playing voices into interleaved stereo at 48 kHz. Knows nothing of sound cards: the
// audio device (or a headless clock) calls Mix, the game thread calls the rest. One mutex guards
// the voices; Mix holds it only while rendering one buffer and never allocates.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceId = std::uint64_t;  // 0 means "no voice"

// One entry of the start timeline, so tests and the automation driver can see what was heard.
struct AudioStart {
    std::string clipName;
    int sourceId = 0;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    double mixerTime = 0;  // seconds of output mixed before the start
};

class AudioMixer {
public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;
    // Beyond this many voices the oldest one-shot makes room: a toddler can tap faster than we hear.
    static constexpr std::size_t kMaxVoices = 64;
    static constexpr std::size_t kStartHistory = 10000;

    AudioMixer();

    // Pitch resamples: 2 plays twice as fast and an octave higher. Returns 0 for a null clip.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume = 1, float pitch = 1, bool loop = false,
                 int sourceId = 0);
    void Stop(VoiceId id);
    void Pause(VoiceId id);
    void Resume(VoiceId id);
    // True from Play until the clip ends or is stopped; a paused voice is not playing.
    bool IsPlaying(VoiceId id) const;
    bool IsPaused(VoiceId id) const;
    void SetVolume(VoiceId id, float volume);
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);
    // Seconds into the clip; 0 for a voice that is gone.
    float Time(VoiceId id) const;
    void StopAll();
    void SetMasterVolume(float volume);

    // Renders `frames` stereo frames (overwriting the buffer) and moves every voice on.
    void Mix(float* outInterleavedStereo, int frames);
    // Seconds of output mixed so far: the mixer's own clock.
    double MixedSeconds() const;

    // Starts since the last call, oldest first.
    std::vector<AudioStart> TakeStarts();
    // The last kStartHistory starts, kept across TakeStarts. Read it from the game thread.
    const std::deque<AudioStart>& Starts() const { return history_; }

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
        bool finished = false;
        double position = 0;  // in clip frames
        int sourceId = 0;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void MixVoice(Voice& voice, float* out, int frames) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    float master_ = 1;
    std::int64_t mixedFrames_ = 0;
    std::deque<AudioStart> pending_;
    std::deque<AudioStart> history_;
};

}  // namespace engine
