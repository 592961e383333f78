#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

// What a decoder hands over before conversion: interleaved samples at the file's own rate.
struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
};

// Either the decoded sound or why it could not be decoded.
struct DecodeResult {
    std::optional<Decoded> sound;
    std::string error;
};

DecodeResult Fail(std::string why) { return {std::nullopt, std::move(why)}; }

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool HasTag(std::span<const uint8_t> bytes, std::size_t offset, std::string_view tag) {
    return bytes.size() >= offset + tag.size() && std::memcmp(bytes.data() + offset, tag.data(), tag.size()) == 0;
}

constexpr uint16_t kWavPcm = 1;
constexpr uint16_t kWavFloat = 3;
constexpr uint16_t kWavExtensible = 0xFFFE;

float ReadWavSample(const uint8_t* p, uint16_t format, int bits) {
    if (format == kWavFloat) {
        float f = 0;
        std::memcpy(&f, p, sizeof f);  // WAV is little-endian, as is every machine we ship on
        return std::isfinite(f) ? f : 0.0f;
    }
    switch (bits) {
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<int16_t>(ReadU16(p)) / 32768.0f;
        case 24: {
            // Put the three bytes at the top of an int32 so the sign comes along.
            const auto top = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                                  static_cast<uint32_t>(p[2]) << 24);
            return static_cast<float>(top / 256) / 8388608.0f;
        }
        default: return static_cast<float>(static_cast<int32_t>(ReadU32(p)) / 2147483648.0);
    }
}

DecodeResult DecodeWav(std::span<const uint8_t> bytes) {
    if (!HasTag(bytes, 8, "WAVE")) return Fail("not a WAVE file");

    const uint8_t* fmt = nullptr;
    std::size_t fmtSize = 0;
    const uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const std::size_t size = ReadU32(bytes.data() + offset + 4);
        const std::size_t body = offset + 8;
        // Writers that stream often leave the data size wrong: take what is actually there.
        const std::size_t available = std::min(size, bytes.size() - body);
        if (HasTag(bytes, offset, "fmt ")) {
            fmt = bytes.data() + body;
            fmtSize = available;
        } else if (HasTag(bytes, offset, "data")) {
            data = bytes.data() + body;
            dataSize = available;
        }
        offset = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (fmt == nullptr || fmtSize < 16) return Fail("no format chunk");
    if (data == nullptr) return Fail("no data chunk");

    uint16_t format = ReadU16(fmt);
    const int channels = ReadU16(fmt + 2);
    const auto rate = ReadU32(fmt + 4);
    const int bits = ReadU16(fmt + 14);
    if (format == kWavExtensible && fmtSize >= 26) format = ReadU16(fmt + 24);  // the sub-format's tag

    const bool pcm = format == kWavPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == kWavFloat && bits == 32;
    if (!pcm && !flt) {
        return Fail("unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits");
    }
    if (channels < 1) return Fail("no channels");
    if (rate < 1000 || rate > 384000) return Fail("unsupported sample rate " + std::to_string(rate));

    const std::size_t sampleBytes = static_cast<std::size_t>(bits) / 8;
    const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(channels);
    const std::size_t frames = dataSize / frameBytes;
    // Keep at most two channels: the game only mixes stereo.
    const int kept = std::min(channels, 2);

    Decoded out{static_cast<int>(rate), kept, {}};
    out.samples.resize(frames * static_cast<std::size_t>(kept));
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < kept; ++c) {
            const uint8_t* p = data + f * frameBytes + static_cast<std::size_t>(c) * sampleBytes;
            out.samples[f * static_cast<std::size_t>(kept) + static_cast<std::size_t>(c)] = ReadWavSample(p, format, bits);
        }
    }
    return {std::move(out), {}};
}

DecodeResult DecodeOgg(std::span<const uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return Fail("file too large");
    int error = 0;
    std::unique_ptr<stb_vorbis, decltype(&stb_vorbis_close)> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr), &stb_vorbis_close);
    if (!vorbis) return Fail("not a readable Ogg Vorbis stream (decoder error " + std::to_string(error) + ")");

    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.sample_rate < 1000 || info.sample_rate > 384000) {
        return Fail("unsupported sample rate " + std::to_string(info.sample_rate));
    }
    // Surround is folded to stereo by the decoder; mono stays mono here (the decoder would put it
    // on the left only) and is spread to both sides with every other format.
    const int channels = info.channels == 1 ? 1 : 2;
    Decoded out{static_cast<int>(info.sample_rate), channels, {}};
    std::vector<float> chunk(4096 * 2);
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(vorbis.get(), channels, chunk.data(),
                                                                    static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * channels);
    }
    for (float& s : out.samples) {
        if (!std::isfinite(s)) s = 0.0f;
    }
    return {std::move(out), {}};
}

// Mono becomes two equal channels; any rate becomes the mixer rate, by linear interpolation.
std::vector<float> ToStereo48k(const Decoded& in) {
    const std::size_t channels = static_cast<std::size_t>(in.channels);
    const std::size_t frames = in.samples.size() / channels;
    auto at = [&](std::size_t frame, std::size_t c) {
        return in.samples[std::min(frame, frames - 1) * channels + std::min(c, channels - 1)];
    };
    if (in.rate == AudioClip::kSampleRate) {
        std::vector<float> out(frames * 2);
        for (std::size_t f = 0; f < frames; ++f) {
            out[f * 2] = at(f, 0);
            out[f * 2 + 1] = at(f, 1);
        }
        return out;
    }
    const double step = static_cast<double>(in.rate) / AudioClip::kSampleRate;
    const auto outFrames = static_cast<std::size_t>(std::llround(static_cast<double>(frames) / step));
    std::vector<float> out(std::max<std::size_t>(outFrames, 1) * 2);
    for (std::size_t f = 0; f < out.size() / 2; ++f) {
        const double pos = static_cast<double>(f) * step;
        const auto i = static_cast<std::size_t>(pos);
        const auto t = static_cast<float>(pos - static_cast<double>(i));
        for (std::size_t c = 0; c < 2; ++c) out[f * 2 + c] = at(i, c) + (at(i + 1, c) - at(i, c)) * t;
    }
    return out;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> interleavedStereo48k)
    : name_(std::move(name)), samples_(std::move(interleavedStereo48k)) {
    if (samples_.size() % kChannels != 0) {
        log::Warning("Audio: clip '" + name_ + "' has half a frame at its end; dropping it");
        samples_.pop_back();
    }
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleavedStereo48k) {
    return std::make_shared<AudioClip>(std::move(name), std::move(interleavedStereo48k));
}

std::shared_ptr<AudioClip> AudioClip::LoadMemory(std::span<const uint8_t> bytes, std::string name) {
    DecodeResult result;
    if (HasTag(bytes, 0, "RIFF")) {
        result = DecodeWav(bytes);
    } else if (HasTag(bytes, 0, "OggS")) {
        result = DecodeOgg(bytes);
    } else {
        result = Fail("neither WAV nor Ogg Vorbis");
    }
    if (result.sound && result.sound->samples.empty()) result = Fail("it holds no audio");
    if (!result.sound) {
        log::Error("Audio: cannot load '" + name + "': " + result.error);
        return nullptr;
    }
    return FromSamples(std::move(name), ToStereo48k(*result.sound));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path) {
    const FileRead file = ReadRegularFile(path, kMaxMediaFileBytes);
    if (!file.ok()) {
        log::Error("Audio: '" + path.string() + "' " + file.error);
        return nullptr;
    }
    return LoadMemory(file.data(), path.string());
}

}  // namespace engine
