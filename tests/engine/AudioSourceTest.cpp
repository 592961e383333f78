// Audio sources on scene objects and the engine's audio module, heard through the headless mixer
// that follows the engine's virtual clock.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/FieldSetter.h"

namespace audio_source_test {

using namespace engine;

namespace {

// A frame is a left and a right sample, so each step adds twice this many floats to the recording.
// The division drops any remainder, so the count is exact only for a sample rate that divides by
// 60.
constexpr int kFramesPerStep = AudioClip::kSampleRate / 60;  // mixed by each 1/60 s step

// Tests build sources from flat tones, run whole steps of the virtual clock and compare the mixed
// level with plain arithmetic, since a flat wave gives the same level wherever in the clip it is
// read.
class AudioSourceTest : public TestWorld {
protected:
    AudioSystem& Audio() { return E().Module<AudioSystem>(); }

    // A constant level, so what is mixed reads off as level × volume.
    static std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds, float level = 0.5f) {
        // The cast drops a part frame, and the buffer below holds two samples for each frame, left
        // then right.
        const auto frames = static_cast<std::size_t>(seconds * AudioClip::kSampleRate);
        return AudioClip::FromSamples(name, std::vector<float>(frames * 2, level));
    }
    AudioSource* Source(const std::string& name, std::shared_ptr<AudioClip> clip, SceneObject* parent = nullptr) {
        // Outside a construction block the source wakes as it is added, and play on awake is its
        // default, so a clip given here needs no Play call. With a null clip nothing starts.
        return Make(name, parent)->AddComponent<AudioSource>(std::move(clip));
    }
    // The left sample of the last frame mixed.
    float LastLevel() {
        // Samples alternate left and right, so the last left one is second from the end. The size
        // check keeps the unsigned subtraction from wrapping while nothing is recorded.
        const auto& r = Audio().Device().Recorded();
        return r.size() < 2 ? 0.0f : r[r.size() - 2];
    }
    // The loudest sample mixed over the next `steps` frames.
    float PeakOver(int steps) {
        // Clearing first keeps earlier sound out of the peak, but it also loses the recording so
        // far, so a test that counts all recorded samples cannot use this helper.
        Audio().Device().ClearRecorded();
        Frames(steps);
        float peak = 0;
        for (float s : Audio().Device().Recorded()) peak = std::max(peak, std::abs(s));
        return peak;
    }
};

}  // namespace

TEST_F(AudioSourceTest, PlayOnAwakeStartsWithTheObjectAndShowsInTheTimeline) {
    SceneObject* stage = Make("Stage");
    E().BeginConstruction();  // as a template does: fields first, then everything wakes
    auto* music = Source("Music", Tone("tune", 1.0), stage);
    music->SetVolume(0.5f);
    music->SetPitch(1.25f);
    music->SetLoop(true);
    auto* quiet = Source("Quiet", Tone("hush", 1.0), stage);
    quiet->SetPlayOnAwake(false);
    EXPECT_FALSE(music->isPlaying()) << "nothing plays before construction ends";
    E().EndConstruction();

    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(quiet->isPlaying());
    // TakeStarts hands over the starts since the last call and empties the list. One entry here
    // means that the quiet source made none, and its values show that the setters called during
    // construction were applied before the clip began.
    const std::vector<AudioStart> starts = Audio().TakeStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clipName, "tune");
    EXPECT_NE(starts[0].sourceId, 0);
    EXPECT_EQ(starts[0].sourceId, music->sourceId());
    EXPECT_FLOAT_EQ(starts[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(starts[0].pitch, 1.25f);
    EXPECT_TRUE(starts[0].loop);
    // The name is the path from the root object down. Id 0 stands for no source and gives an empty
    // name, which is why a real source must have another id.
    EXPECT_EQ(Audio().SourceName(music->sourceId()), "Stage/Music");
    EXPECT_EQ(Audio().SourceName(0), "");

    // A live source is named by where its object is now.
    music->gameObject().name = "Song";
    EXPECT_EQ(Audio().SourceName(music->sourceId()), "Stage/Song");
}

TEST_F(AudioSourceTest, AClipEndsAfterItsLengthOfUnscaledTimeWhileALoopGoesOn) {
    E().time().timeScale = 0;  // a paused game still hears its sounds out
    auto* once = Source("Once", Tone("blip", 0.5));
    auto* looped = Source("Loop", Tone("hum", 0.5));
    looped->SetLoop(true);

    // 29 steps are about 0.483 s, just short of the 0.5 s clip; the next step reaches 30/60 and
    // ends it.
    Frames(29);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 29.0 / 60, 1e-4);
    Frames(1);
    EXPECT_FALSE(once->isPlaying()) << "0.5 s of clip after 30 steps of 1/60 s";
    EXPECT_TRUE(looped->isPlaying());
    // With the 30 steps before, this makes 91, and the loop is 30 steps long: 91 = 3 × 30 + 1,
    // which leaves one step on the clock.
    Frames(61);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_NEAR(looped->time(), 1.0 / 60, 1e-4) << "three times round and one step on";
    // Voices are added into one recording, so its length follows the steps run and not the number
    // of sources or when one of them ended.
    EXPECT_EQ(Audio().Device().Recorded().size(), std::size_t{91} * kFramesPerStep * 2);
}

TEST_F(AudioSourceTest, PauseHoldsThePlacePlayCarriesOnAndStopRewinds) {
    auto* s = Source("Voice", Tone("talk", 2.0));
    Frames(30);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    const float at = s->time();
    EXPECT_NEAR(at, 0.5f, 1e-4);
    // PeakOver also runs half a second of frames, so the exact comparison after it shows that a
    // paused place does not creep.
    EXPECT_EQ(PeakOver(30), 0.0f);
    EXPECT_EQ(s->time(), at);

    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Frames(6);
    EXPECT_NEAR(s->time(), at + 0.1f, 1e-4);

    s->Pause();
    s->Play();  // resuming paused music must not start it over
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), at + 0.1f, 1e-4);
    // The one start is from waking. Neither UnPause nor the Play that resumed the voice is
    // reported as a new one.
    EXPECT_EQ(Audio().TakeStarts().size(), 1u);

    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    s->UnPause();
    EXPECT_FALSE(s->isPlaying()) << "a stopped source has nothing to carry on";
    s->Play();
    Frames(1);
    EXPECT_NEAR(s->time(), 1.0f / 60, 1e-4);
    // The list was emptied before Stop, so this entry belongs to the Play after it, which began a
    // fresh voice at zero.
    EXPECT_EQ(Audio().TakeStarts().size(), 1u);
}

TEST_F(AudioSourceTest, ANewClipStopsTheOldVoiceAndTheSameClipKeepsIt) {
    auto first = Tone("a", 2.0);
    auto* s = Source("Bg", first);
    Frames(10);
    s->Pause();
    // Setting the clip that is already there must leave the paused voice alone, or the Play below
    // would begin again at 0 and not at 10/60 s.
    s->SetClip(first);
    s->Play();
    EXPECT_NEAR(s->time(), 10.0f / 60, 1e-4) << "the same clip carries on";

    // A different clip ends the voice at once and does not start by itself; it waits for the next
    // Play.
    s->SetClip(Tone("b", 2.0));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(PeakOver(2), 0.0f);
    s->Play();
    const std::vector<AudioStart> starts = Audio().TakeStarts();
    // The starts are the waking one for the first clip and the Play of the second. Resuming the
    // first added none.
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1].clipName, "b");
}

TEST_F(AudioSourceTest, OneShotsOverlapAtTheirOwnVolumeAndDoNotCountAsPlaying) {
    // Without a clip of its own the source starts nothing on waking, so the list of starts holds
    // one-shots alone.
    auto* s = Source("Sounds", nullptr);
    s->SetVolume(0.8f);
    s->SetPitch(1.5f);
    s->PlayOneShot(Tone("pop", 1.0, 0.5f), 0.5f);
    EXPECT_FALSE(s->isPlaying());
    std::vector<AudioStart> starts = Audio().TakeStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clipName, "pop");
    EXPECT_EQ(starts[0].sourceId, s->sourceId());
    // The source volume times the volume of the shot: 0.8 × 0.5 = 0.4. The mixed level is then 0.5
    // × 0.4 = 0.2.
    EXPECT_FLOAT_EQ(starts[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(starts[0].pitch, 1.5f);
    EXPECT_FALSE(starts[0].loop);
    Frames(1);
    EXPECT_NEAR(LastLevel(), 0.5f * 0.4f, 1e-5);

    // The next sound's settings leave the one already ringing alone.
    s->SetVolume(1);
    s->SetPitch(1);
    s->PlayOneShot(Tone("ding", 1.0, 0.25f));
    Frames(1);
    // The first pop still adds its 0.2, though the source volume is now 1; had it followed the
    // change, it would add 0.5 × 0.5 = 0.25. At pitch 1.5 it lasts about 40 steps, so it rings
    // through all these checks.
    EXPECT_NEAR(LastLevel(), 0.2f + 0.25f, 1e-5);

    // Mute does reach one-shots already ringing, unlike volume and pitch. It silences them without
    // ending them, so both are back at 0.45 afterwards.
    s->SetMute(true);
    Frames(1);
    EXPECT_EQ(LastLevel(), 0.0f);
    s->SetMute(false);
    Frames(1);
    EXPECT_NEAR(LastLevel(), 0.45f, 1e-5);

    s->PlayOneShot(nullptr);  // a sound with no clip plays nothing and says nothing
    EXPECT_TRUE(Audio().TakeStarts().size() == 1u);
    EXPECT_TRUE(logs.empty());
}

TEST_F(AudioSourceTest, VolumePitchLoopAndMuteApplyLiveToThePlayingClip) {
    auto* s = Source("Music", Tone("song", 1.0, 0.5f));
    s->SetLoop(true);
    Frames(1);
    EXPECT_NEAR(LastLevel(), 0.5f, 1e-6);

    // A fade, one step a frame, as a tween drives it.
    for (float v : {0.8f, 0.6f, 0.4f, 0.2f, 0.0f}) {
        s->SetVolume(v);
        Frames(1);
        EXPECT_NEAR(LastLevel(), 0.5f * v, 1e-6) << "volume " << v;
    }
    s->SetVolume(1);
    s->SetMute(true);
    Frames(1);
    EXPECT_EQ(LastLevel(), 0.0f);
    s->SetMute(false);
    Frames(1);
    EXPECT_NEAR(LastLevel(), 0.5f, 1e-6);

    // Eight steps have run, so this is about 0.133 s. Six steps at double pitch add 6/60 × 2 = 0.2
    // s, which stays short of the loop point at 1 s, where the sum would fail.
    const float before = s->time();
    s->SetPitch(2);
    Frames(6);
    EXPECT_NEAR(s->time(), before + 0.2f, 1e-4);

    s->SetLoop(false);
    // About 0.667 s of the clip is left, which takes 0.333 s at double pitch, so half a second is
    // enough to reach its end.
    RunFor(0.5);
    EXPECT_FALSE(s->isPlaying()) << "with looping off the voice ends at the clip's end";

    // Bad values never reach the speakers as they are.
    s->SetVolume(3);
    EXPECT_EQ(s->volume(), 1.0f);
    // NaN compares false with everything, so a plain clamp to 0..1 could let it through; it has to
    // come out as silence.
    s->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s->volume(), 0.0f);
}

TEST_F(AudioSourceTest, FieldsWrittenByNameReachThePlayingVoiceByTheFrameEnd) {
    auto* s = Source("Music", Tone("song", 2.0, 0.5f));
    Frames(1);
    // Animation tracks write the field itself, past SetVolume.
    ASSERT_TRUE(SetField(*s, "volume", FieldValue::Number(0.5f)));
    Frames(1);
    EXPECT_NEAR(LastLevel(), 0.25f, 1e-6);
    ASSERT_TRUE(SetField(*s, "mute", FieldValue::Of(true)));
    Frames(1);
    EXPECT_EQ(LastLevel(), 0.0f);

    ASSERT_TRUE(SetField(*s, "clip", FieldValue::Asset(Tone("other", 1.0))));
    Frames(1);
    EXPECT_FALSE(s->isPlaying()) << "a new clip never plays through the old voice";
}

TEST_F(AudioSourceTest, DestroyingTheSourceStopsEveryVoiceAndKeepsItsName) {
    struct Case {
        const char* how;
        std::function<void(Engine&, SceneObject& parent, AudioSource& source)> destroy;
    };
    const std::vector<Case> cases = {
        {"the object", [](Engine& e, SceneObject&, AudioSource& s) { e.Destroy(&s.gameObject()); }},
        {"its parent", [](Engine& e, SceneObject& p, AudioSource&) { e.Destroy(&p); }},
        {"the component", [](Engine& e, SceneObject&, AudioSource& s) { e.Destroy(&s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SceneObject* parent = Make("Game");
        // One case destroys the parent itself, so the clean-up at the end reaches it through a Ref
        // and not through the raw pointer.
        const Ref<SceneObject> leftover = parent;
        auto* s = Source("Pump", Tone("pump", 1.0, 0.25f), parent);
        s->SetLoop(true);
        s->PlayOneShot(Tone("long", 5.0, 0.25f));
        // The loop and the one-shot give 0.25 each. A peak above 0.4 needs both, so the silence
        // checked later covers both voices.
        EXPECT_GT(PeakOver(1), 0.4f);
        // Read before the destruction, because the source pointer must not be used after it.
        const int id = s->sourceId();
        c.destroy(E(), *parent, *s);
        Frames(1);  // destruction happens at the end of the frame
        EXPECT_EQ(PeakOver(2), 0.0f);
        EXPECT_EQ(Audio().SourceName(id), "Game/Pump");
        E().Destroy(leftover.get());  // a fresh stage for the next case
        Frames(1);
    }
}

TEST_F(AudioSourceTest, DeactivationStopsTheClipLetsOneShotsRingOutAndPlayOnAwakeRestarts) {
    auto* s = Source("Panel", Tone("music", 2.0, 0.25f));
    s->SetLoop(true);
    s->PlayOneShot(Tone("click", 0.5, 0.5f));
    Frames(6);

    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    Frames(1);
    EXPECT_NEAR(LastLevel(), 0.5f, 1e-6) << "the click rings out, the music is gone";
    // The click lasts 30 steps and 7 have gone, so it ends within these 30 and the single step
    // after them is silent.
    EXPECT_EQ(PeakOver(30), 0.5f);
    EXPECT_EQ(PeakOver(1), 0.0f);

    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_EQ(CountLogged("disabled or inactive"), 1) << "one warning, not one a frame";

    // Throws away the starts from waking and from the click, so the count below is that of the
    // reactivation alone.
    Audio().TakeStarts();
    s->gameObject().SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    ASSERT_EQ(Audio().TakeStarts().size(), 1u);

    // Disabling the component stops the clip as deactivating the object does, but with play on
    // awake off, enabling it again starts nothing.
    s->SetPlayOnAwake(false);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->SetEnabled(true);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Audio().TakeStarts().empty());
}

TEST_F(AudioSourceTest, PauseAllHoldsEverySoundButSourcesStillCountAsPlaying) {
    auto* music = Source("Music", Tone("m", 2.0, 0.25f));
    auto* voice = Source("Voice", Tone("v", 2.0, 0.25f));
    Frames(6);
    // Paused on its own before the global pause, so there are two separate holds on this source
    // and PauseAll(false) may lift only one.
    voice->Pause();
    music->PlayOneShot(Tone("pop", 1.0, 0.25f));

    Audio().PauseAll(true);
    EXPECT_TRUE(music->isPlaying()) << "a routine waiting for the music must not end";
    const float at = music->time();
    EXPECT_EQ(PeakOver(10), 0.0f);
    EXPECT_EQ(music->time(), at);
    auto* late = Source("Late", Tone("l", 2.0, 0.25f));
    EXPECT_EQ(PeakOver(1), 0.0f) << "a sound started meanwhile waits too";
    EXPECT_TRUE(late->isPlaying());

    Audio().PauseAll(false);
    Frames(1);
    // Three sounds of 0.25 each. If the paused voice had come back as well, the level would be
    // 1.0.
    EXPECT_NEAR(LastLevel(), 0.75f, 1e-6) << "music, pop and the late sound";
    EXPECT_FALSE(voice->isPlaying()) << "paused by the game before: stays paused";

    // The master volume scales the whole mix, including voices already playing: 0.75 × 0.5 =
    // 0.375.
    Audio().SetMasterVolume(0.5f);
    Frames(1);
    EXPECT_NEAR(LastLevel(), 0.375f, 1e-6);
}

}  // namespace audio_source_test
