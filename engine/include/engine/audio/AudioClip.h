#pragma once
// A sound for the mixer: interleaved float32 stereo at the mixer rate. WAV files are converted at
// load. Ogg Vorbis files are checked and measured at load but decoded on first play (the mixer
// prepares a clip on the game thread before its voice starts), so start-up does not decode every
// sound the catalogue lists and memory holds only the sounds that were heard.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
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
    // A clip decoded later from `encoded` (an Ogg Vorbis stream already checked), `frames` long at
    // the mixer rate; whatever the decoder yields is cut or padded to that length.
    struct Deferred {};
    AudioClip(Deferred, std::string name, std::vector<uint8_t> encoded, std::size_t frames);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return kSampleRate; }
    int Channels() const { return kChannels; }
    std::size_t FrameCount() const { return frames_; }
    float Length() const { return static_cast<float>(FrameCount()) / kSampleRate; }
    std::span<const float> Samples() const {
        Prepare();
        return samples_;
    }
    // Decodes a deferred clip now; does nothing once decoded. Safe from any thread.
    void Prepare() const;
    bool IsDecoded() const { return encoded_.empty(); }

private:
    std::string name_;
    std::size_t frames_ = 0;
    mutable std::once_flag decoding_;
    mutable std::vector<uint8_t> encoded_;
    mutable std::vector<float> samples_;
};

}  // namespace engine
