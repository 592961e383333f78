/*
 * Mixes the active voices into one interleaved stereo buffer, stepping through each clip at its
 * own pitch. Callers start and adjust voices by id, and one mutex covers those calls as well as
 * the mixing itself. A voice that runs out is only marked finished while mixing; the next Play
 * removes it, while Stop and StopAll remove voices at once. The count of mixed frames serves as
 * the clock that stamps each recorded start.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Loud enough to boost a quiet clip, never enough to blast a child's ears through a bad value.
float SafeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 4.0f) : 0.0f; }
// A stalled or backwards voice would never finish; keep pitch in a range that still sounds.
float SafePitch(float p) { return std::isfinite(p) ? std::clamp(p, 1.0f / 16, 16.0f) : 1.0f; }

// Drops the oldest entry once the list passes kStartHistory, so starts that nobody collects cannot
// pile up.
void PushCapped(std::deque<AudioStart>& list, const AudioStart& start) {
    list.push_back(start);
    if (list.size() > AudioMixer::kStartHistory) list.pop_front();
}

}  // namespace

// Play evicts or refuses before it exceeds kMaxVoices, so this one reservation lasts and adding a
// voice never reallocates.
AudioMixer::AudioMixer() { voices_.reserve(kMaxVoices); }

// Call with mutex_ held. The pointer is good only until voices_ next changes, since an erase
// shifts the voices behind it. An unknown id gives null, which turns the setters into no-ops for
// voices already gone.
AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop, int sourceId) {
    if (!clip) return 0;
    // Done before taking the lock, so a long first decode does not keep Mix waiting.
    clip->Prepare();  // decoding belongs to the game thread, never to the audio callback
    std::lock_guard lock(mutex_);
    // Finished voices are dropped here, on the game thread, so Mix never frees a clip.
    std::erase_if(voices_, [](const Voice& v) { return v.finished; });
    // When full, the first voice that does not loop gives way, even a paused one. If all of them
    // loop, the new sound is refused with id 0.
    if (voices_.size() >= kMaxVoices) {
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
        if (oldest == voices_.end()) {
            log::Warning("Audio: " + std::to_string(kMaxVoices) + " looping voices already; not playing '" +
                         clip->Name() + "'");
            return 0;
        }
        voices_.erase(oldest);  // voices stay in start order, so the first one-shot is the oldest
    }
    Voice voice;
    voice.id = nextId_++;
    voice.volume = SafeVolume(volume);
    voice.pitch = SafePitch(pitch);
    voice.loop = loop;
    voice.sourceId = sourceId;
    voice.clip = std::move(clip);

    // The clip pointer has been moved into the voice, so the name is read from there. Volume and
    // pitch are recorded as clamped: a requested volume of 9 appears as 4.
    const AudioStart start{voice.clip->Name(), sourceId, voice.volume, voice.pitch, loop,
                           static_cast<double>(mixedFrames_) / kSampleRate};
    PushCapped(pending_, start);
    PushCapped(history_, start);
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void AudioMixer::Pause(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->paused = true;
}

void AudioMixer::Resume(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->paused = false;
}

// A finished voice can stay in the list until the next Play, so finding the id is not enough.
bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v != nullptr && !v->finished && !v->paused;
}

bool AudioMixer::IsPaused(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v != nullptr && !v->finished && v->paused;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->volume = SafeVolume(volume);
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->pitch = SafePitch(pitch);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->loop = loop;
}

// Position counts clip frames, so this is the place within the clip, not the time since the start:
// at pitch 2 it runs twice as fast. A finished voice reports the clip's full length until it is
// removed, then 0.
float AudioMixer::Time(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    return v != nullptr ? static_cast<float>(v->position / AudioClip::kSampleRate) : 0.0f;
}

void AudioMixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = SafeVolume(volume);
}

double AudioMixer::MixedSeconds() const {
    std::lock_guard lock(mutex_);
    return static_cast<double>(mixedFrames_) / kSampleRate;
}

// Empties only pending_; history_ holds its own copy of each start.
std::vector<AudioStart> AudioMixer::TakeStarts() {
    std::lock_guard lock(mutex_);
    std::vector<AudioStart> out(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_.clear();
    return out;
}

// Adds to what is already in the buffer, so the caller must have cleared it and must hold mutex_.
void AudioMixer::MixVoice(Voice& voice, float* out, int frames) const {
    const std::span<const float> s = voice.clip->Samples();
    const std::size_t count = voice.clip->FrameCount();
    const auto length = static_cast<double>(count);
    const float gain = voice.volume * master_;
    double pos = voice.position;
    for (std::size_t f = 0; f < static_cast<std::size_t>(frames); ++f) {
        if (pos >= length) {
            if (!voice.loop || count == 0) break;
            // Keeps the overshoot, so a loop does not drift: with 100 frames, 101.5 becomes 1.5.
            // The test above has already left the loop for an empty clip, whose zero length cannot
            // be a divisor.
            pos = std::fmod(pos, length);
        }
        const auto i = static_cast<std::size_t>(pos);
        const auto t = static_cast<float>(pos - static_cast<double>(i));
        // The sample after the last is the first again for a loop, so the seam interpolates too.
        const std::size_t j = i + 1 < count ? i + 1 : (voice.loop ? 0 : i);
        // At position 2.25 this takes three quarters of frame 2 and one quarter of frame 3.
        out[2 * f] += gain * (s[2 * i] + (s[2 * j] - s[2 * i]) * t);
        out[2 * f + 1] += gain * (s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * t);
        pos += voice.pitch;
    }
    // The last step may cross the end just as the buffer fills, so the end is tested again here
    // instead of one buffer later. A looping voice keeps its overshoot and wraps on the next call.
    if (pos >= length && (!voice.loop || count == 0)) {
        voice.finished = true;
        pos = length;
    }
    voice.position = pos;
}

void AudioMixer::Mix(float* outInterleavedStereo, int frames) {
    if (outInterleavedStereo == nullptr || frames <= 0) return;
    float* out = outInterleavedStereo;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& voice : voices_) {
        if (!voice.paused && !voice.finished) MixVoice(voice, out, frames);
    }
    // Clamped only after all voices are summed: 0.8 + 0.7 - 0.6 gives 0.9, whereas clamping after
    // each voice would give 0.4.
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // The clock advances even when no voice sounds.
    mixedFrames_ += frames;
}

}  // namespace engine
