#pragma once
// Where mixed sound goes. On the desktop a sound card pulls buffers from the mixer on its own
// thread; headless (tests, automation, or no card at all) the owner pushes a virtual clock with
// Advance and the mixed samples are kept for inspection.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace engine {

enum class AudioOutput { Device, Headless };

class AudioDevice {
public:
    // Enough for a minute of recorded stereo; later samples are mixed but not kept.
    static constexpr std::size_t kRecordCapFrames = static_cast<std::size_t>(AudioMixer::kSampleRate) * 60;

    // Never fails: without a usable sound card a Device output logs one line and runs headless.
    explicit AudioDevice(AudioOutput output);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    AudioMixer& Mixer() { return mixer_; }
    const AudioMixer& Mixer() const { return mixer_; }
    // True while a sound card is pulling from the mixer (Advance then does nothing).
    bool HasDevice() const { return device_ != 0; }

    // Headless: mixes exactly the frames that fall into the next `seconds` of virtual time.
    void Advance(double seconds);
    const std::vector<float>& Recorded() const { return recorded_; }
    void ClearRecorded() { recorded_.clear(); }
    // Off for a program that never looks at the samples: a minute of them is tens of megabytes.
    void SetRecording(bool on) {
        recording_ = on;
        if (!on) std::vector<float>().swap(recorded_);
    }

private:
    AudioMixer mixer_;  // the card's thread reads it until the destructor closes the device
    std::uint32_t device_ = 0;
    double clock_ = 0;               // virtual seconds advanced so far
    std::int64_t clockFrames_ = 0;   // frames mixed for them
    std::vector<float> scratch_;
    std::vector<float> recorded_;
    bool recording_ = true;
};

}  // namespace engine
