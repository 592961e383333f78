#pragma once
// A decoded sound, ready for the mixer: interleaved float32 stereo at the mixer rate. Files are
// decoded and resampled once, at load, so playing a clip never converts anything.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // WAV (8/16/24/32-bit PCM, 32-bit float) or Ogg Vorbis, told apart by their first bytes.
    // A missing or unreadable file gives nullptr and one error line naming it.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& path);
    static std::shared_ptr<AudioClip> LoadMemory(std::span<const uint8_t> bytes, std::string name);
    // Samples already in the stored layout (L, R, L, R, ... at 48 kHz).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleavedStereo48k);

    AudioClip(std::string name, std::vector<float> interleavedStereo48k);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return kSampleRate; }
    int Channels() const { return kChannels; }
    std::size_t FrameCount() const { return samples_.size() / kChannels; }
    float Length() const { return static_cast<float>(FrameCount()) / kSampleRate; }
    std::span<const float> Samples() const { return samples_; }

private:
    std::string name_;
    std::vector<float> samples_;
};

}  // namespace engine
