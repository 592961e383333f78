#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

#include <cstdio>
#include <vorbis/vorbisfile.h>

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

DecodeResult Undecodable(std::string why) { return {std::nullopt, std::move(why)}; }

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
    if (!HasTag(bytes, 8, "WAVE")) return Undecodable("not a WAVE file");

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
    if (fmt == nullptr || fmtSize < 16) return Undecodable("no format chunk");
    if (data == nullptr) return Undecodable("no data chunk");

    uint16_t format = ReadU16(fmt);
    const int channels = ReadU16(fmt + 2);
    const auto rate = ReadU32(fmt + 4);
    const int bits = ReadU16(fmt + 14);
    if (format == kWavExtensible && fmtSize >= 26) format = ReadU16(fmt + 24);  // the sub-format's tag

    const bool pcm = format == kWavPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == kWavFloat && bits == 32;
    if (!pcm && !flt) {
        return Undecodable("unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits");
    }
    if (channels < 1) return Undecodable("no channels");
    if (rate < 1000 || rate > 384000) return Undecodable("unsupported sample rate " + std::to_string(rate));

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

// The reference Vorbis decoder reads through callbacks; these read the bytes in memory.
struct MemoryStream {
    std::span<const uint8_t> bytes;
    std::size_t at = 0;
};

std::size_t ReadStream(void* out, std::size_t size, std::size_t count, void* source) {
    auto& stream = *static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const std::size_t items = std::min(count, (stream.bytes.size() - stream.at) / size);
    if (items > 0) std::memcpy(out, stream.bytes.data() + stream.at, items * size);
    stream.at += items * size;
    return items;
}

int SeekStream(void* source, ogg_int64_t offset, int whence) {
    auto& stream = *static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(stream.bytes.size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(stream.at);
    else if (whence == SEEK_END) base = size;
    else if (whence != SEEK_SET) return -1;
    if (offset < -base || offset > size - base) return -1;
    stream.at = static_cast<std::size_t>(base + offset);
    return 0;
}

long TellStream(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }

// Where each channel goes in stereo, in the channel orders Vorbis defines for up to eight
// channels (centre and bass to both sides); beyond eight the order is the encoder's own.
enum class Side { Left, Right, Both };
Side SideOf(int channel, int count) {
    constexpr Side L = Side::Left, R = Side::Right, B = Side::Both;
    static constexpr Side kOrders[9][8] = {{},
                                           {B},
                                           {L, R},
                                           {L, B, R},
                                           {L, R, L, R},
                                           {L, B, R, L, R},
                                           {L, B, R, L, R, B},
                                           {L, B, R, L, R, B, B},
                                           {L, B, R, L, R, L, R, B}};
    if (count <= 8) return kOrders[count][channel];
    return channel % 2 == 0 ? L : R;
}

// Appends `frames` frames of `from` planar channels to interleaved `out` channels (1 or 2): each
// side is the average of the channels that go to it.
void Fold(float** planes, int from, long frames, int out, std::vector<float>& samples) {
    for (long f = 0; f < frames; ++f) {
        float left = 0, right = 0;
        int lefts = 0, rights = 0;
        for (int c = 0; c < from; ++c) {
            const float v = std::isfinite(planes[c][f]) ? planes[c][f] : 0.0f;
            const Side side = out == 1 ? Side::Both : SideOf(c, from);
            if (side != Side::Right) {
                left += v;
                ++lefts;
            }
            if (side != Side::Left) {
                right += v;
                ++rights;
            }
        }
        samples.push_back(lefts ? left / lefts : 0.0f);
        if (out == 2) samples.push_back(rights ? right / rights : 0.0f);
    }
}

// What the header of an Ogg Vorbis stream says, or why it cannot be played.
struct OggHeader {
    int rate = 0;
    int channels = 0;
    long long frames = -1;  // at the stream's own rate; -1 when the stream does not say
    std::string error;
};

OggHeader ReadOggHeader(OggVorbis_File& file) {
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1) return {0, 0, -1, "no channels"};
    if (info->rate < 1000 || info->rate > 384000)
        return {0, 0, -1, "unsupported sample rate " + std::to_string(info->rate)};
    return {static_cast<int>(info->rate), info->channels, static_cast<long long>(ov_pcm_total(&file, -1)), {}};
}

OggHeader ProbeOgg(std::span<const uint8_t> bytes) {
    MemoryStream stream{bytes};
    OggVorbis_File file;
    const ov_callbacks callbacks{ReadStream, SeekStream, nullptr, TellStream};
    if (const int error = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks); error != 0)
        return {0, 0, -1, "not a readable Ogg Vorbis stream (decoder error " + std::to_string(error) + ")"};
    const std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> closing(&file, &ov_clear);
    return ReadOggHeader(file);
}

// Frames at the mixer rate for `frames` at `rate`; matches what ToStereo48k makes.
std::size_t MixerFrames(long long frames, int rate) {
    if (rate == AudioClip::kSampleRate) return static_cast<std::size_t>(frames);
    const double step = static_cast<double>(rate) / AudioClip::kSampleRate;
    return std::max<std::size_t>(static_cast<std::size_t>(std::llround(static_cast<double>(frames) / step)), 1);
}

DecodeResult DecodeOgg(std::span<const uint8_t> bytes) {
    MemoryStream stream{bytes};
    OggVorbis_File file;
    const ov_callbacks callbacks{ReadStream, SeekStream, nullptr, TellStream};
    if (const int error = ov_open_callbacks(&stream, &file, nullptr, 0, callbacks); error != 0)
        return Undecodable("not a readable Ogg Vorbis stream (decoder error " + std::to_string(error) + ")");
    const std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> closing(&file, &ov_clear);

    const OggHeader header = ReadOggHeader(file);
    if (!header.error.empty()) return Undecodable(header.error);
    const vorbis_info* info = ov_info(&file, -1);
    // Mono stays mono here and is spread to both sides with every other format; more channels
    // than two are folded to stereo.
    Decoded out{static_cast<int>(info->rate), info->channels == 1 ? 1 : 2, {}};
    for (int section = 0;;) {
        float** planes = nullptr;
        const long frames = ov_read_float(&file, &planes, 4096, &section);
        if (frames == OV_HOLE) continue;  // a gap in the stream; what follows still plays
        if (frames <= 0) break;           // the end, or damage past which nothing can be read
        // Chained streams may change their channel count from one link to the next.
        const vorbis_info* link = ov_info(&file, section);
        if (!link || link->channels < 1) break;
        Fold(planes, link->channels, frames, out.channels, out.samples);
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
    std::vector<float> out(MixerFrames(static_cast<long long>(frames), in.rate) * 2);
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
    frames_ = samples_.size() / kChannels;
}

AudioClip::AudioClip(Deferred, std::string name, std::vector<uint8_t> encoded, std::size_t frames)
    : name_(std::move(name)), frames_(frames), encoded_(std::move(encoded)) {}

void AudioClip::Prepare() const {
    std::call_once(decoding_, [this] {
        if (encoded_.empty()) return;
        DecodeResult result = DecodeOgg(encoded_);
        if (result.sound && !result.sound->samples.empty()) {
            samples_ = ToStereo48k(*result.sound);
        } else {
            log::Error("Audio: cannot decode '" + name_ + "': " + (result.sound ? "it holds no audio" : result.error));
        }
        // A stream damaged past its header yields less than it announced: the rest is silence, so
        // the length callers were told at load stays true.
        samples_.resize(frames_ * kChannels, 0.0f);
        std::vector<uint8_t>().swap(encoded_);
    });
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleavedStereo48k) {
    return std::make_shared<AudioClip>(std::move(name), std::move(interleavedStereo48k));
}

std::shared_ptr<AudioClip> AudioClip::LoadMemory(std::span<const uint8_t> bytes, std::string name) {
    DecodeResult result;
    if (HasTag(bytes, 0, "RIFF")) {
        result = DecodeWav(bytes);
    } else if (HasTag(bytes, 0, "OggS")) {
        const OggHeader header = ProbeOgg(bytes);
        if (header.error.empty() && header.frames > 0)
            return std::make_shared<AudioClip>(Deferred{}, std::move(name),
                                               std::vector<uint8_t>(bytes.begin(), bytes.end()),
                                               MixerFrames(header.frames, header.rate));
        // A stream that does not tell its length (or a bad one) is decoded now, as WAV is.
        result = header.error.empty() ? DecodeOgg(bytes) : Undecodable(header.error);
    } else {
        result = Undecodable("neither WAV nor Ogg Vorbis");
    }
    if (result.sound && result.sound->samples.empty()) result = Undecodable("it holds no audio");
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
