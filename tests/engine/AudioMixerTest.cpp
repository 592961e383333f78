/*
 * Checks sound from file bytes to mixed output, with everything brought to 48 kHz stereo. Clips
 * come from plain sample lists, from WAV bytes assembled here, or from Ogg files written by sox; a
 * mixer plays them as voices, and the interleaved floats it returns are compared with values
 * worked out by hand. The device tests add a clock on top: advancing it pulls frames through the
 * mixer into a recording. Where loading or opening a device fails, a log listener counts the
 * messages, so it has to exist before the call under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include "TempFolder.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/platform/SafeFile.h"

namespace audio_mixer_test {

using namespace engine;

namespace {

// Collects log lines for the lifetime of one test.
struct LogCapture {
    // Declared before token, because members are built in order and the listener writes here from
    // the moment it is added.
    std::vector<LogLine> lines;
    // The listener holds this object's address, so a LogCapture must stay where it was built and
    // not be copied.
    int token = log::AddListener([this](const LogLine& l) { lines.push_back(l); });
    // Runs before the members are destroyed, so no line can arrive for a vector that is gone.
    ~LogCapture() { log::RemoveListener(token); }
    int Count(LogLevel level) const {
        int n = 0;
        for (const auto& l : lines) n += l.level == level ? 1 : 0;
        return n;
    }
};

// A stereo clip from a per-frame function.
template <typename Fn>
std::shared_ptr<const AudioClip> MakeClip(const std::string& name, int frames, Fn frame) {
    // Interleaved left, right, left, right: frame i ends up at 2 * i and 2 * i + 1.
    std::vector<float> s;
    for (int i = 0; i < frames; ++i) {
        auto [l, r] = frame(i);
        s.push_back(l);
        s.push_back(r);
    }
    return AudioClip::FromSamples(name, std::move(s));
}

// The same value on both sides in every frame, so tests need not care which frame was read. The
// timeline test expects the name "dc".
std::shared_ptr<const AudioClip> Constant(float value, int frames) {
    return MakeClip("dc", frames, [=](int) { return std::pair{value, value}; });
}

std::vector<float> Mix(AudioMixer& mixer, int frames) {
    // Two floats per frame. No test expects 99, so a sample the mixer left alone shows up.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);  // Mix must overwrite
    mixer.Mix(out.data(), frames);
    return out;
}

}  // namespace

// --- mixer ----------------------------------------------------------------------------------

TEST(AudioMixer, OneShotAtHalfVolumeAndDoublePitchSkipsEverySecondFrameAndEndsAtHalfLength) {
    constexpr int kFrames = 100;
    // The left ramp tells which clip frame was read. The right side stays between 0.7 and 0.9, so
    // silence there cannot pass for sound.
    auto ramp = [](int i) { return i / 100.0f; };
    auto dcSine = [](int i) { return 0.8f + 0.1f * std::sin(2 * kPi * i / 20.0f); };
    auto clip = MakeClip("pop", kFrames, [&](int i) { return std::pair{ramp(i), dcSine(i)}; });

    AudioMixer mixer;
    const VoiceId id = mixer.Play(clip, 0.5f, 2.0f, false, 7);
    ASSERT_NE(id, 0u);

    std::vector<float> out = Mix(mixer, 25);
    EXPECT_TRUE(mixer.IsPlaying(id));
    // Time is the position in the clip, not the time spent playing: 25 output frames at pitch 2
    // have used 50 clip frames.
    EXPECT_NEAR(mixer.Time(id), 50.0f / 48000, 1e-7);
    const std::vector<float> rest = Mix(mixer, 25);
    out.insert(out.end(), rest.begin(), rest.end());
    for (int k = 0; k < 50; ++k) {
        // Output frame k reads clip frame 2k: for k = 10 that is ramp(20) = 0.2, halved by the
        // volume to 0.1.
        EXPECT_NEAR(out[2 * k], 0.5f * ramp(2 * k), 1e-6) << "left, frame " << k;
        EXPECT_NEAR(out[2 * k + 1], 0.5f * dcSine(2 * k), 1e-6) << "right, frame " << k;
    }
    EXPECT_FALSE(mixer.IsPlaying(id)) << "a pitch-2 voice ends after half the clip's length";
    // A voice that ran to its end reports the clip's full length, while one that was stopped
    // reports 0.
    EXPECT_NEAR(mixer.Time(id), clip->Length(), 1e-7);
    for (float s : Mix(mixer, 10)) EXPECT_EQ(s, 0.0f);
}

struct LoopCase {
    float pitch;
    // Left channel only; the right one is expected to be its negation.
    std::vector<float> expected;
};

class AudioMixerLoop : public ::testing::TestWithParam<LoopCase> {};

// A four-frame ramp 0, .1, .2, .3: a loop must wrap, and interpolate across the seam back to 0.
TEST_P(AudioMixerLoop, WrapsAndInterpolatesAcrossTheSeam) {
    auto clip = MakeClip("loop", 4, [](int i) { return std::pair{i * 0.1f, -i * 0.1f}; });
    AudioMixer mixer;
    const VoiceId id = mixer.Play(clip, 1.0f, GetParam().pitch, true, 0);
    const auto& expected = GetParam().expected;
    // Mixed in two calls so the wrap also has to survive a buffer boundary.
    std::vector<float> out = Mix(mixer, 3);
    // The first call took 3 frames, so with ten expected values this one mixes 7.
    const std::vector<float> more = Mix(mixer, static_cast<int>(expected.size()) - 3);
    out.insert(out.end(), more.begin(), more.end());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(out[2 * k], expected[k], 1e-6) << "frame " << k;
        EXPECT_NEAR(out[2 * k + 1], -expected[k], 1e-6) << "frame " << k;
    }
    EXPECT_TRUE(mixer.IsPlaying(id));
    // The position wraps as well, so it stays below the clip's length however long the loop plays.
    EXPECT_LT(mixer.Time(id), clip->Length());
}

// At pitch 0.5 output frame 7 stands at 3.5, half-way between 0.3 and the first frame's 0, so
// 0.15. At pitch 1.5 frame 3 stands at 4.5, which wraps to 0.5 and gives 0.05.
INSTANTIATE_TEST_SUITE_P(Pitches, AudioMixerLoop,
                         ::testing::Values(LoopCase{1.0f, {0, .1f, .2f, .3f, 0, .1f, .2f, .3f, 0, .1f}},
                                           LoopCase{0.5f, {0, .05f, .1f, .15f, .2f, .25f, .3f, .15f, 0, .05f}},
                                           LoopCase{1.5f, {0, .15f, .3f, .05f, .2f, .15f, .1f, .25f, 0, .15f}}));

TEST(AudioMixer, VoicesSumThenMasterVolumeThenClamp) {
    AudioMixer mixer;
    mixer.Play(Constant(0.3f, 10), 1, 1, false, 0);
    mixer.Play(Constant(0.2f, 10), 1, 1, false, 0);
    // This and the next mix use up all 10 frames of both clips, so the later sums start from
    // silence.
    for (float s : Mix(mixer, 5)) EXPECT_NEAR(s, 0.5f, 1e-6);

    mixer.SetMasterVolume(0.5f);
    for (float s : Mix(mixer, 5)) EXPECT_NEAR(s, 0.25f, 1e-6);

    mixer.SetMasterVolume(1);
    mixer.Play(Constant(0.8f, 10), 1, 1, false, 0);
    mixer.Play(Constant(0.8f, 10), 1, 1, false, 0);
    mixer.Play(Constant(-0.8f, 10), 1, 1, true, 0);
    mixer.Play(Constant(-0.8f, 10), 1, 1, true, 0);
    mixer.Play(Constant(-0.8f, 10), 1, 1, true, 0);
    // Clamping after each voice would end at -1 here, so this shows that only the final sum is
    // limited. Added in the order played, the sums run 0.8, 1.6, 0.8, 0 and -0.8, without
    // rounding, which is why an exact comparison holds.
    for (float s : Mix(mixer, 5)) EXPECT_EQ(s, -0.8f);  // 0.8 + 0.8 - 2.4, not clamped
    // The three negative loops would otherwise go on and pull the next sum down.
    mixer.StopAll();
    mixer.Play(Constant(0.8f, 10), 1, 1, false, 0);
    mixer.Play(Constant(0.8f, 10), 1, 1, false, 0);
    // 0.8 + 0.8 = 1.6 is cut to exactly 1.
    for (float s : Mix(mixer, 5)) EXPECT_EQ(s, 1.0f);
}

TEST(AudioMixer, PauseKeepsThePositionAndResumeContinuesFromIt) {
    auto ramp = MakeClip("music", 100, [](int i) { return std::pair{i / 100.0f, i / 100.0f}; });
    AudioMixer mixer;
    const VoiceId id = mixer.Play(ramp, 1, 1, true, 1);
    Mix(mixer, 10);

    mixer.Pause(id);
    // A paused voice counts as paused and not as playing, though its id stays valid.
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_TRUE(mixer.IsPaused(id));
    for (float s : Mix(mixer, 20)) EXPECT_EQ(s, 0.0f);
    // The 20 silent frames mixed while paused must not move the position from frame 10.
    EXPECT_NEAR(mixer.Time(id), 10.0f / 48000, 1e-7);

    mixer.Resume(id);
    EXPECT_TRUE(mixer.IsPlaying(id));
    // Frames 0 to 9 were heard before the pause, so the next one is frame 10 of the ramp, 0.10.
    EXPECT_NEAR(Mix(mixer, 1)[0], 0.10f, 1e-6);
}

TEST(AudioMixer, StopSilencesOneVoiceAndStopAllSilencesEverything) {
    AudioMixer mixer;
    const VoiceId a = mixer.Play(Constant(0.25f, 1000), 1, 1, true, 0);
    const VoiceId b = mixer.Play(Constant(0.5f, 1000), 1, 1, false, 0);
    mixer.Stop(b);
    EXPECT_FALSE(mixer.IsPlaying(b));
    // Stopping forgets the position, unlike pausing.
    EXPECT_EQ(mixer.Time(b), 0.0f);
    for (float s : Mix(mixer, 4)) EXPECT_NEAR(s, 0.25f, 1e-6);

    mixer.StopAll();
    EXPECT_FALSE(mixer.IsPlaying(a));
    for (float s : Mix(mixer, 4)) EXPECT_EQ(s, 0.0f);

    // Ids that are gone, or never were, are ignored.
    mixer.Stop(a);
    mixer.SetVolume(12345, 1);
    mixer.Resume(0);
    // A null clip starts nothing and returns 0, the id that no started voice has.
    EXPECT_EQ(mixer.Play(nullptr, 1, 1, false, 0), 0u);
}

TEST(AudioMixer, TimelineRecordsEveryStartAtTheMixerClock) {
    AudioMixer mixer;
    mixer.Play(Constant(0.1f, 10), 0.7f, 1.5f, false, 3);
    // 4800 frames at 48000 a second move the mixer's clock to 0.1 s, the start time expected for
    // the second sound.
    Mix(mixer, 4800);
    // 20 samples are 10 stereo frames. The name differs from "dc" so that the two starts can be
    // told apart.
    auto music = AudioClip::FromSamples("music", std::vector<float>(20, 0.1f));
    mixer.Play(music, 1, 1, true, 9);
    mixer.Play(nullptr, 1, 1, false, 4);  // nothing starts, nothing is recorded

    const std::vector<AudioStart> starts = mixer.TakeStarts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].clipName, "dc");
    EXPECT_EQ(starts[0].sourceId, 3);
    EXPECT_FLOAT_EQ(starts[0].volume, 0.7f);
    EXPECT_FLOAT_EQ(starts[0].pitch, 1.5f);
    EXPECT_FALSE(starts[0].loop);
    EXPECT_DOUBLE_EQ(starts[0].mixerTime, 0.0);
    EXPECT_EQ(starts[1].clipName, "music");
    EXPECT_TRUE(starts[1].loop);
    EXPECT_DOUBLE_EQ(starts[1].mixerTime, 0.1);

    // TakeStarts hands out each start once, while Starts still holds both afterwards.
    EXPECT_TRUE(mixer.TakeStarts().empty());
    EXPECT_EQ(mixer.Starts().size(), 2u);
}

TEST(AudioMixer, WhenFullTheOldestOneShotMakesRoomAndLoopsSurvive) {
    AudioMixer mixer;
    // Played first, so it is the oldest voice of all; only its being a loop keeps it from being
    // dropped.
    const VoiceId music = mixer.Play(Constant(0.0f, 100), 1, 1, true, 0);
    std::vector<VoiceId> pops;
    // With the loop this is one voice more than the mixer holds, so exactly one has to go, and it
    // must be the first one-shot.
    for (std::size_t i = 0; i < AudioMixer::kMaxVoices; ++i) pops.push_back(mixer.Play(Constant(0.0f, 100), 1, 1, false, 0));
    EXPECT_TRUE(mixer.IsPlaying(music));
    EXPECT_FALSE(mixer.IsPlaying(pops.front()));
    EXPECT_TRUE(mixer.IsPlaying(pops[1]));
    EXPECT_TRUE(mixer.IsPlaying(pops.back()));
}

TEST(AudioMixer, GameThreadCanPlayAndStopWhileTheAudioThreadMixes) {
    AudioMixer mixer;
    auto clip = Constant(0.1f, 2000);
    // Atomic because this thread sets it while the audio thread reads it.
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> buffer(1024 * 2);
        while (!done) mixer.Mix(buffer.data(), 1024);
    });
    for (int i = 0; i < 2000; ++i) {
        // Pitch runs through 1, 1.5 and 2, and every seventh voice loops, so starts, natural ends,
        // stops and evictions all overlap with mixing.
        const VoiceId id = mixer.Play(clip, 1, 1.0f + (i % 3) * 0.5f, i % 7 == 0, i);
        if (i % 2 == 0) mixer.Stop(id);
        if (i % 100 == 0) mixer.StopAll();
    }
    // Set before the join, or the audio thread would never leave its loop. The join in turn comes
    // before the mixer and done go out of scope.
    done = true;
    audio.join();
    // Starts are kept even for voices stopped at once or pushed out, so all 2000 must be there.
    EXPECT_EQ(mixer.TakeStarts().size(), 2000u);
}

// --- clips ----------------------------------------------------------------------------------

namespace {

struct WavFormat {
    const char* label;
    uint16_t tag;  // 1 PCM, 3 float, 0xFFFE extensible (then subTag says which)
    int bits;
    int channels;
    // Stays 0 for plain formats, where it is not written to the file.
    uint16_t subTag = 0;
};

// Low byte first, as WAV wants it: 48000, which is 0xBB80, becomes 80 BB. Bits above 16 are
// dropped.
void PutU16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
    PutU16(b, v & 0xFFFF);
    PutU16(b, v >> 16);
}
// Copies exactly four bytes, so shorter names are padded by the caller, as in "fmt " with its
// space.
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// Writes one sample in the file's own format: float bits as they are, or an integer scaled to the
// bit depth.
void PutSample(std::vector<uint8_t>& b, const WavFormat& f, float v) {
    // An extensible file carries its real format in subTag, so either field may say float.
    const bool isFloat = f.tag == 3 || f.subTag == 3;
    if (isFloat) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        PutU32(b, bits);
        return;
    }
    // Full scale is 2^(bits - 1): in 16 bits 0.5 becomes 16384.
    const double scaled = std::ldexp(static_cast<double>(v), f.bits - 1);
    // Integers reach one step less upwards than downwards: 1.0 would be 32768 in 16 bits and is
    // held at 32767, while -1.0 fits as -32768.
    const auto i = static_cast<int64_t>(std::min(scaled, std::ldexp(1.0, f.bits - 1) - 1));
    switch (f.bits) {
        // Eight-bit WAV samples are unsigned with silence at 128, so 0.5 is 64 + 128 = 192 and
        // -1.0 is 0.
        case 8: b.push_back(static_cast<uint8_t>(i + 128)); break;
        case 16: PutU16(b, static_cast<uint32_t>(i) & 0xFFFF); break;
        case 24:
            PutU16(b, static_cast<uint32_t>(i) & 0xFFFF);
            // The third and highest byte. The cast to unsigned keeps the two's complement bits of
            // negative values.
            b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(i) >> 16));
            break;
        default: PutU32(b, static_cast<uint32_t>(i)); break;
    }
}

// A WAV file as a writer would produce it; `samples` are interleaved in the file's channels.
std::vector<uint8_t> MakeWav(const WavFormat& f, int rate, const std::vector<float>& samples) {
    // Encoded first, because the data chunk states its size in bytes ahead of the samples.
    std::vector<uint8_t> data;
    for (float v : samples) PutSample(data, f, v);
    const bool ext = f.tag == 0xFFFE;
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    PutU32(b, 0);  // patched below
    PutTag(b, "WAVE");
    PutTag(b, "LIST");  // an unrelated chunk of odd size, padded, to be skipped
    PutU32(b, 3);
    PutTag(b, "abc");  // the terminating zero is the pad byte
    PutTag(b, "fmt ");
    // The plain block is 16 bytes; the extensible one adds a 2-byte length and 22 bytes more, 40
    // in all.
    PutU32(b, ext ? 40 : 16);
    PutU16(b, f.tag);
    PutU16(b, static_cast<uint32_t>(f.channels));
    PutU32(b, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo in 16 bits gives 192000 and 4.
    PutU32(b, static_cast<uint32_t>(rate * f.channels * f.bits / 8));
    PutU16(b, static_cast<uint32_t>(f.channels * f.bits / 8));
    PutU16(b, static_cast<uint32_t>(f.bits));
    if (ext) {
        // Counts what follows in this chunk: 2 bytes of valid bits, 4 of channel mask and 16 of
        // sub-format.
        PutU16(b, 22);
        PutU16(b, static_cast<uint32_t>(f.bits));
        PutU32(b, 3);  // channel mask
        // The first two bytes of the sub-format carry the plain format number. The rest stay zero,
        // so a loader has to go by these two.
        PutU16(b, f.subTag);
        b.resize(b.size() + 14, 0);  // rest of the sub-format GUID
    }
    PutTag(b, "data");
    PutU32(b, static_cast<uint32_t>(data.size()));
    for (uint8_t byte : data) b.push_back(byte);
    // The RIFF size leaves out its own tag and size field, 8 bytes, and is known only now. It goes
    // in at offset 4, low byte first.
    const auto riff = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return b;
}

// Multiples of a quarter, so even 8 bits hold them exactly. -1.0 is included as the lowest integer
// sample; 1.0 is left out because integers cannot reach it.
const std::vector<float> kValues = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.75f};

}  // namespace

class AudioClipWav : public ::testing::TestWithParam<WavFormat> {};

TEST_P(AudioClipWav, LoadsAsStereoAt48k) {
    const WavFormat& f = GetParam();
    std::vector<float> fileSamples;  // mono: the values; stereo: each value left, its negation right
    for (float v : kValues) {
        fileSamples.push_back(v);
        // The negation of -1 would be 1, which integer formats cannot store, so 0.5 stands in on
        // the right.
        if (f.channels == 2) fileSamples.push_back(v == -1.0f ? 0.5f : -v);
    }
    // Already at the mixer's rate, so nothing is resampled and frames compare one to one.
    auto clip = AudioClip::LoadMemory(MakeWav(f, 48000, fileSamples), f.label);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), f.label);
    EXPECT_EQ(clip->SampleRate(), 48000);
    EXPECT_EQ(clip->Channels(), 2);
    ASSERT_EQ(clip->FrameCount(), kValues.size());
    // One step of an 8-bit sample is 1/128.
    const float tolerance = f.bits == 8 ? 1.0f / 128 : 1e-4f;
    const auto s = clip->Samples();
    for (std::size_t i = 0; i < kValues.size(); ++i) {
        EXPECT_NEAR(s[2 * i], fileSamples[i * f.channels], tolerance) << "frame " << i;
        // The last channel of the frame: for mono that is the same sample as the left, for stereo
        // the one after it.
        EXPECT_NEAR(s[2 * i + 1], fileSamples[i * f.channels + f.channels - 1], tolerance) << "frame " << i;
    }
}

// Covers each integer width, float, and the extensible form around both; the label becomes part of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Formats, AudioClipWav,
                         ::testing::Values(WavFormat{"u8_mono", 1, 8, 1}, WavFormat{"s16_mono", 1, 16, 1},
                                           WavFormat{"s16_stereo", 1, 16, 2}, WavFormat{"s24_stereo", 1, 24, 2},
                                           WavFormat{"s32_mono", 1, 32, 1}, WavFormat{"f32_stereo", 3, 32, 2},
                                           WavFormat{"ext_f32_mono", 0xFFFE, 32, 1, 3},
                                           WavFormat{"ext_s16_stereo", 0xFFFE, 16, 2, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClip, ResamplesToTheMixerRateOnceAtLoadAndKeepsTheLength) {
    // 0.1 s of a ramp at 24 kHz: twice as many frames at 48 kHz, odd ones half-way between.
    std::vector<float> ramp;
    // One step of the ramp is 1/4096, which is 8 steps in 16 bits, so storing it loses nothing and
    // the highest value, 2399/4096, stays well below 1.
    for (int i = 0; i < 2400; ++i) ramp.push_back(i / 4096.0f);
    const TempFolder folder("tobbi-audio");
    const auto path = folder / "ramp.wav";
    {
        const auto bytes = MakeWav({"ramp", 1, 16, 1}, 24000, ramp);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before LoadFile opens the path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    auto clip = AudioClip::LoadFile(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->FrameCount(), 4800u);
    EXPECT_NEAR(clip->Length(), 0.1f, 1e-6);
    const auto s = clip->Samples();
    // Output frame 1000 falls on file frame 500; frame 1001 falls between 500 and 501.
    EXPECT_NEAR(s[2 * 1000], 500 / 4096.0f, 1e-4);
    EXPECT_NEAR(s[2 * 1001], 500.5f / 4096.0f, 1e-4);
    EXPECT_NEAR(s[2 * 1001 + 1], 500.5f / 4096.0f, 1e-4);
}

TEST(AudioClip, TruncatedWavDataLoadsTheFramesThatArePresent) {
    auto bytes = MakeWav({"cut", 1, 16, 2}, 48000, std::vector<float>(200, 0.5f));
    // 400 bytes less 41 leaves 359, which is 89 whole frames and 3 spare bytes. The header still
    // announces 400, so the loader has to go by what is there.
    bytes.erase(bytes.end() - 41, bytes.end());  // 100 frames of 4 bytes, cut mid-frame
    auto clip = AudioClip::LoadMemory(bytes, "cut.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->FrameCount(), 89u);
}

TEST(AudioClip, LoadsOggVorbisMadeBySox) {
    // The shell's own lookup decides: without sox the test is skipped, not failed.
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    const TempFolder folder("tobbi-audio");
    const auto path = folder / "tone.ogg";
    // Mono at 44100 Hz, so the clip has to be both resampled and spread to two sides.
    const std::string cmd = "sox -n -r 44100 -c 1 '" + path.string() + "' synth 0.5 sine 440 vol 0.5 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
    auto clip = AudioClip::LoadFile(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);
    float peak = 0;
    float maxSideDifference = 0;
    const auto s = clip->Samples();
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        peak = std::max(peak, std::abs(s[i]));
        maxSideDifference = std::max(maxSideDifference, std::abs(s[i] - s[i + 1]));
    }
    // Wide enough for what lossy coding and resampling do to a sine at half volume.
    EXPECT_NEAR(peak, 0.5f, 0.05f);
    EXPECT_LT(maxSideDifference, 1e-6f) << "mono should land equally on both sides";
}

// An Ogg clip is measured at load and decoded when a voice first plays it, on the caller's thread;
// a stream cut after its headers keeps the length it announced and plays silence past the cut.
TEST(AudioClip, OggIsDecodedOnFirstPlayAndACutStreamKeepsItsLength) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    const TempFolder folder("tobbi-audio");
    const auto path = folder / "tone.ogg";
    // 20 s at 48000 Hz is 960000 frames. Noise that long also spreads over enough Ogg pages to cut
    // some out.
    const std::string cmd = "sox -n -r 48000 -c 1 '" + path.string() + "' synth 20 pinknoise vol 0.5 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
    const FileRead file = ReadRegularFile(path, kMaxMediaFileBytes);
    ASSERT_TRUE(file.ok());
    const std::vector<uint8_t> whole(file.data().begin(), file.data().end());

    auto clip = AudioClip::LoadMemory(whole, "tone.ogg");
    ASSERT_NE(clip, nullptr);
    // The length is known although nothing has been decoded yet.
    EXPECT_FALSE(clip->IsDecoded());
    EXPECT_EQ(clip->FrameCount(), 960000u);
    AudioMixer mixer;
    // Decoding happens inside Play, on this thread, so it is complete by the next line without any
    // mixing.
    mixer.Play(clip);
    EXPECT_TRUE(clip->IsDecoded());
    EXPECT_EQ(clip->Samples().size(), 2 * 960000u);

    // Keep the header pages, one page of sound and the last page (which carries the length), so
    // that the pages between are missing.
    const std::string_view text(reinterpret_cast<const char*>(whole.data()), whole.size());
    // Byte offsets at which the page signature "OggS" occurs.
    std::vector<std::size_t> pages;
    for (std::size_t at = text.find("OggS"); at != std::string_view::npos; at = text.find("OggS", at + 4))
        pages.push_back(at);
    // Pages 0 to 2 and the last are kept, so with at least six there are two or more to leave out.
    ASSERT_GE(pages.size(), 6u);
    // Ends where the fourth page begins, so the first three pages stay whole.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(pages[3]));
    cut.insert(cut.end(), whole.begin() + static_cast<std::ptrdiff_t>(pages.back()), whole.end());
    // Created only now, so messages from loading the whole file are not counted.
    const LogCapture capture;
    auto damaged = AudioClip::LoadMemory(cut, "cut.ogg");
    ASSERT_NE(damaged, nullptr) << (capture.lines.empty() ? "" : capture.lines.back().text);
    EXPECT_EQ(damaged->FrameCount(), 960000u);
    // No voice plays this clip: asking for its samples is enough to decode it, and the result has
    // the announced length.
    EXPECT_EQ(damaged->Samples().size(), 2 * 960000u);
    EXPECT_FLOAT_EQ(damaged->Samples().back(), 0.0f);
    // Damage may be reported once or not at all, but not page by page.
    EXPECT_LE(capture.Count(LogLevel::Error), 1);
}

struct BadFile {
    const char* label;
    std::vector<uint8_t> bytes;
};

class AudioClipBad : public ::testing::TestWithParam<BadFile> {};

TEST_P(AudioClipBad, GivesNullAndOneErrorNamingTheFile) {
    LogCapture capture;
    // The ending gives no hint of the format, so the bytes alone have to decide.
    const std::string name = std::string("sounds/") + GetParam().label + ".snd";
    EXPECT_EQ(AudioClip::LoadMemory(GetParam().bytes, name), nullptr);
    // Exactly one, so a failure may not be reported again by an outer layer. ASSERT also guards
    // the back() below.
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_NE(capture.lines.back().text.find(name), std::string::npos) << capture.lines.back().text;
}

namespace {
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
std::vector<uint8_t> WavWithoutData() {
    auto b = MakeWav({"x", 1, 16, 1}, 48000, {});
    // With no samples the file ends in the data tag and a zero size, 8 bytes together; removing
    // them removes the whole chunk.
    b.erase(b.end() - 8, b.end());
    return b;
}
// The signature matches Ogg, so the failure comes from the decoder and not from an unknown format.
std::vector<uint8_t> OggHeaderThenJunk() {
    auto b = Bytes("OggS");
    b.resize(b.size() + 200, 0x5A);
    return b;
}
}  // namespace

// The twelve-bit, zero-rate and no-channels files have a proper chunk layout and differ from a
// good file in one header field, so each checks one refusal. An empty data chunk is refused just
// like an absent one.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AudioClipBad,
    ::testing::Values(BadFile{"empty", {}}, BadFile{"text", Bytes("just some words, not a sound")},
                      BadFile{"riff_not_wave", Bytes("RIFF\x10\0\0\0AVI LIST")},
                      BadFile{"riff_truncated", Bytes("RIFF")}, BadFile{"no_data_chunk", WavWithoutData()},
                      BadFile{"empty_data", MakeWav({"x", 1, 16, 1}, 48000, {})},
                      BadFile{"twelve_bit", MakeWav({"x", 1, 12, 1}, 48000, {0.5f})},
                      BadFile{"zero_rate", MakeWav({"x", 1, 16, 1}, 0, {0.5f})},
                      BadFile{"no_channels", MakeWav({"x", 1, 16, 0}, 48000, {0.5f})},
                      BadFile{"ogg_junk", OggHeaderThenJunk()}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClip, MissingFileGivesNullAndOneErrorNamingIt) {
    LogCapture capture;
    const TempFolder folder("tobbi-audio");
    // The folder exists but nothing is written to it, so only the file is absent.
    const auto path = folder / "does-not-exist.wav";
    EXPECT_EQ(AudioClip::LoadFile(path), nullptr);
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_NE(capture.lines.back().text.find(path.string()), std::string::npos);
}

// --- device ---------------------------------------------------------------------------------

TEST(AudioDevice, HeadlessMixesExactlyTheVirtualClockAndSoundsStartOnIt) {
    AudioDevice device(AudioOutput::Headless);
    EXPECT_FALSE(device.HasDevice());
    // 30 steps of 1/60 s are half a second, 24000 frames, so the sound below starts exactly at
    // frame 24000.
    for (int i = 0; i < 30; ++i) device.Advance(1.0 / 60);
    device.Mixer().Play(Constant(0.5f, 4800), 1, 1, false, 1);  // 0.1 s, started at 0.5 s
    for (int i = 0; i < 30; ++i) device.Advance(1.0 / 60);

    const auto& rec = device.Recorded();
    ASSERT_EQ(rec.size(), 48000u * 2);
    // The last silent frame before the start and the first sounding one. 4800 frames later the
    // sound ends: 28799 is its last frame and 28800 is silent again.
    EXPECT_EQ(rec[2 * 23999], 0.0f);
    EXPECT_EQ(rec[2 * 24000], 0.5f);
    EXPECT_EQ(rec[2 * 28799 + 1], 0.5f);
    EXPECT_EQ(rec[2 * 28800], 0.0f);
    EXPECT_DOUBLE_EQ(device.Mixer().TakeStarts().at(0).mixerTime, 0.5);

    device.ClearRecorded();
    device.Advance(0.25 / 48000);  // fractions of a frame add up instead of vanishing
    device.Advance(0.25 / 48000);
    device.Advance(0.25 / 48000);
    EXPECT_TRUE(device.Recorded().empty());
    // The fourth quarter completes one frame, which is two samples.
    device.Advance(0.25 / 48000);
    EXPECT_EQ(device.Recorded().size(), 2u);

    // Time that runs backwards or is not a number adds no frames.
    device.Advance(-1);
    device.Advance(std::nan(""));
    EXPECT_EQ(device.Recorded().size(), 2u);
}

TEST(AudioDevice, RecordingStopsGrowingAtItsCap) {
    AudioDevice device(AudioOutput::Headless);
    // One second more than the recording holds. The cast comes before the division so that no
    // fraction of a second is lost.
    device.Advance(static_cast<double>(AudioDevice::kRecordCapFrames) / 48000 + 1);
    EXPECT_EQ(device.Recorded().size(), AudioDevice::kRecordCapFrames * 2);
    // Only the recording stops at the cap; the mixer's clock runs through the extra second.
    EXPECT_NEAR(device.Mixer().MixedSeconds(), static_cast<double>(AudioDevice::kRecordCapFrames) / 48000 + 1, 1e-9);
}

TEST(AudioDevice, WithoutASoundCardRunsHeadlessAfterOneWarning) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // as the test run sets it; keep a caller's choice
    // Must exist before the device, which gives its warning while being built.
    LogCapture capture;
    AudioDevice device(AudioOutput::Device);
    // A caller who chose a driver that does open a device would end the test here.
    ASSERT_FALSE(device.HasDevice());
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].level, LogLevel::Warning);
    EXPECT_NE(capture.lines[0].text.find("No sound device"), std::string::npos);

    device.Mixer().Play(Constant(0.5f, 100), 1, 1, false, 0);
    // With no sound card to pull frames, Advance drives the mixer: 0.01 s is 480 frames, of which
    // the clip fills the first 100.
    device.Advance(0.01);
    ASSERT_EQ(device.Recorded().size(), 480u * 2);
    EXPECT_EQ(device.Recorded()[0], 0.5f);
}

}  // namespace audio_mixer_test
