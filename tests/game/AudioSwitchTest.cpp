// Music and sounds under the stored switches: the app's audio module, the mini-games' sound
// manager and the switches themselves, checked through the headless timeline of what started.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AudioHandler.h"
#include "app/CommonSound.h"
#include "app/PrefsHandler.h"
#include "app/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Services.h"

namespace audio_switch_test {

using namespace engine;

namespace {

// The cast truncates to whole frames before the doubling, so the clip gets an even number of
// samples whatever length is asked for. For 0.05 seconds that is a twentieth of kSampleRate, times
// two.
std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds) {
    return AudioClip::FromSamples(name, std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate) * 2, 0.2f));
}

// The facade's object with its two sources (music first) and the audio module, plus a sound
// manager on an object of its own.
class AudioSwitchTest : public TestWorld {
protected:
    // The base SetUp comes first because Make and the frame at the end need its running engine.
    // Both sources are added before the audio module, and their order matters: the tests expect
    // music on the first and every common sound on the second.
    void SetUp() override {
        TestWorld::SetUp();
        SceneObject* app = Make("App");
        bg = app->AddComponent<AudioSource>();
        bg->SetLoop(true);
        sounds = app->AddComponent<AudioSource>();
        audio = app->AddComponent<AudioHandler>();
        // ButtonClick is listed twice, and neither Error nor the wrong-answer sound has an entry.
        // The common-sounds test depends on both: the first entry must win, and a missing one must
        // play nothing. Tidying this table would empty those checks.
        audio->commonSounds = {{CommonSound::MainAppBgMusic, Tone("main", 2)},
                               {CommonSound::ButtonClick, Tone("click", 0.05)},
                               {CommonSound::PlayButtonClick, Tone("play", 0.05)},
                               {CommonSound::RightFeedback, Tone("right", 0.05)},
                               {CommonSound::ButtonClick, Tone("second click", 0.05)}};
        Frames(1);
    }
    // Taking the starts also clears them, so each call returns only what began since the last one.
    // A bare Starts() in a test throws away earlier starts so that the next check sees its own.
    std::vector<AudioStart> Starts() { return E().Module<AudioSystem>().TakeStarts(); }
    // This only stores the value. AudioHandler::SetMusicSwitch and SetSoundsSwitch are the calls
    // that also act on the app's audio, and the last test covers them.
    static void Switch(PrefsAttribute which, bool on) { PrefsHandler::SetPrefValue(which, on); }
    // The source is added before the manager and becomes its music source. Sounds played later get
    // further sources on the same object.
    SoundManager* MakeSoundManager(const std::string& name) {
        SceneObject* o = Make(name);
        o->AddComponent<AudioSource>();
        return o->AddComponent<SoundManager>();
    }

    AudioSource* bg = nullptr;
    AudioSource* sounds = nullptr;
    AudioHandler* audio = nullptr;
};

}  // namespace

TEST_F(AudioSwitchTest, SwitchesAreOnUntilTurnedOffAndTheFirstReadWritesThem) {
    Prefs& prefs = Platform().prefs();
    EXPECT_FALSE(prefs.HasKey("music"));
    EXPECT_TRUE(PrefsHandler::GetStatus(PrefsAttribute::MusicStatus));
    // A default of -1 can be neither of the stored values 0 and 1, so reading 1 here proves that
    // GetStatus wrote the key rather than merely answering true.
    EXPECT_EQ(prefs.GetInt("music", -1), 1);
    EXPECT_FALSE(prefs.HasKey("sounds"));
    EXPECT_TRUE(PrefsHandler::GetStatus(PrefsAttribute::SoundsStatus));
    EXPECT_EQ(prefs.GetInt("sounds", -1), 1);

    Switch(PrefsAttribute::SoundsStatus, false);
    EXPECT_EQ(prefs.GetInt("sounds", -1), 0);
    Restart();  // saved at once: a new run reads what was stored
    EXPECT_FALSE(PrefsHandler::GetStatus(PrefsAttribute::SoundsStatus));
    EXPECT_TRUE(PrefsHandler::GetStatus(PrefsAttribute::MusicStatus));
}

TEST_F(AudioSwitchTest, CommonSoundsPlayOnlyWithSoundsOnAndByTheirFirstEntry) {
    audio->ButtonClickSound();
    audio->PlayButtonClickSound();
    audio->PlayRightSound();
    audio->PlayWrongSound();  // no entry: nothing is given to play
    std::vector<std::string> heard;
    for (const AudioStart& s : Starts()) {
        heard.push_back(s.clipName);
        EXPECT_EQ(s.sourceId, sounds->sourceId());
    }
    // No "second click" in the list means the duplicate entry was passed over, and three names for
    // four calls means the wrong-answer sound started nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"click", "play", "right"}));
    EXPECT_EQ(audio->GetCommonAudioClip(CommonSound::Error), nullptr);

    Switch(PrefsAttribute::SoundsStatus, false);
    audio->ButtonClickSound();
    audio->PlaySoundWithVariation(Tone("pop", 0.05));
    // With sounds off the audio module starts nothing at all. The sound manager differs: it still
    // starts the clip, at volume 0.
    EXPECT_TRUE(Starts().empty());
}

TEST_F(AudioSwitchTest, VariedSoundsStayInTheirBoundsAndAPlainSoundRestoresThem) {
    const auto pop = Tone("pop", 0.02);
    float lowest = 1, highestPitch = 1, lowestPitch = 1;
    // The draws are random, so the count has to be large enough for the spread checks below. If
    // volume is spread evenly over 0.65 to 1.0, one draw in seven falls under 0.7. For pitch, each
    // checked end is one in fourteen, and missing it 300 times running is a chance of about 2 in
    // 10 billion.
    for (int i = 0; i < 300; ++i) {
        audio->PlaySoundWithVariation(pop);
        for (const AudioStart& s : Starts()) {
            ASSERT_GE(s.volume, 0.65f);
            ASSERT_LE(s.volume, 1.0f);
            ASSERT_GE(s.pitch, 0.65f);
            ASSERT_LE(s.pitch, 1.35f);
            lowest = std::min(lowest, s.volume);
            lowestPitch = std::min(lowestPitch, s.pitch);
            highestPitch = std::max(highestPitch, s.pitch);
        }
        if (i % 20 == 0) Frames(1);  // let finished one-shots go
    }
    // The whole spread is used, not only its middle.
    EXPECT_LT(lowest, 0.7f);
    EXPECT_LT(lowestPitch, 0.7f);
    EXPECT_GT(highestPitch, 1.3f);
    EXPECT_NE(sounds->pitch(), 1.0f);  // the last variation stays on the source

    // Plain and varied sounds share one source, so PlaySound must put volume and pitch back to 1
    // itself. Otherwise this clip would carry the last random pitch.
    audio->PlaySound(pop);
    const auto after = Starts();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].volume, 1.0f);
    EXPECT_EQ(after[0].pitch, 1.0f);
}

TEST_F(AudioSwitchTest, MusicFollowsTheMusicSwitch) {
    // Before PlayBgMusic has run the music starts a little below full volume.
    audio->PlayDefaultBgMusic();
    auto starts = Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clipName, "main");
    EXPECT_FLOAT_EQ(starts[0].volume, 0.85f);
    EXPECT_TRUE(starts[0].loop);
    audio->PauseBgMusic();
    EXPECT_FALSE(bg->isPlaying());

    Switch(PrefsAttribute::MusicStatus, false);
    // With music off, ChangeBgMusic swaps the clip but starts nothing. The new clip still has to
    // be on the source, because the later PlayBgMusic calls play whatever is there.
    audio->ChangeBgMusic(Tone("game tune", 2));
    EXPECT_TRUE(Starts().empty());
    EXPECT_FALSE(bg->isPlaying());
    EXPECT_EQ(bg->clip()->Name(), "game tune");

    audio->PlayBgMusic();  // plays, silently
    starts = Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].volume, 0.0f);
    EXPECT_TRUE(bg->isPlaying());

    Switch(PrefsAttribute::MusicStatus, true);
    // The music is already playing silently here, and PlayBgMusic still begins it anew: a second
    // start is recorded, now at full volume.
    audio->PlayBgMusic();
    starts = Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clipName, "game tune");
    EXPECT_EQ(starts[0].volume, 1.0f);
    // Changing the track now keeps the volume PlayBgMusic set.
    audio->ChangeBgMusic(Tone("other tune", 2));
    starts = Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].volume, 1.0f);
}

TEST_F(AudioSwitchTest, SoundManagerSourcesObeyTheSoundsSwitchExceptVoicesAndGoWhenDone) {
    SoundManager* manager = MakeSoundManager("Sound Manager");
    ASSERT_EQ(SoundManager::Instance, manager);
    Switch(PrefsAttribute::SoundsStatus, false);

    // The last argument asks for looping. The three calls cover a plain sound, a voice and a loop,
    // and their starts are recorded in call order.
    AudioSource* muted = manager->PlaySound(Tone("pop", 0.1), false);
    AudioSource* voice = manager->PlaySound_Voice(Tone("say apple", 0.1));
    AudioSource* pump = manager->PlaySound(Tone("pump", 0.1), true);
    // The refs turn false once their source is destroyed, while the raw pointers would dangle.
    // After the wait, only pump may be used directly, and only once its ref has been checked.
    Ref<AudioSource> mutedRef(muted), voiceRef(voice), pumpRef(pump);
    const auto starts = Starts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].clipName, "pop");
    EXPECT_EQ(starts[0].volume, 0.0f);
    EXPECT_EQ(starts[1].clipName, "say apple");
    EXPECT_EQ(starts[1].volume, 1.0f);
    EXPECT_TRUE(starts[2].loop);
    EXPECT_TRUE(muted->isPlaying());  // silent, yet playing to its end

    RunFor(0.5);
    EXPECT_FALSE(mutedRef);
    EXPECT_FALSE(voiceRef);
    ASSERT_TRUE(pumpRef);  // looping sources belong to the caller
    EXPECT_TRUE(pump->isPlaying());
    std::vector<AudioSource*> left;
    manager->gameObject().GetComponents(left);
    // Three sounds added three sources beside the music one. The two that ended are removed, which
    // leaves 4 - 2 = 2.
    EXPECT_EQ(left.size(), 2u);  // the music source and the pump
}

TEST_F(AudioSwitchTest, SoundManagerMusicAndTheOneInstanceAcrossScenes) {
    E().scenes().SetBuildList({"scenes/Game.scene.json"});
    // Every game scene brings its own sound manager; only the first one stays.
    E().scenes().SetSceneBuilder([](Engine& e, Scene&) {
        SceneObject* o = e.CreateObject("Scene Sound Manager");
        o->AddComponent<AudioSource>();
        o->AddComponent<SoundManager>();
        return true;
    });
    SoundManager* first = MakeSoundManager("Sound Manager");
    AudioSource* music = first->gameObject().GetComponent<AudioSource>();

    Switch(PrefsAttribute::MusicStatus, false);
    first->PlayBgMusic(Tone("balloon tune", 2));
    auto starts = Starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].volume, 0.0f);
    EXPECT_TRUE(starts[0].loop);

    Switch(PrefsAttribute::MusicStatus, true);
    first->PlayBgMusic(Tone("balloon tune 2", 2));
    // at(0) throws on an empty list, so a missing start fails the test instead of reading past the
    // end.
    EXPECT_EQ(Starts().at(0).volume, 1.0f);
    first->PauseBgMusic();
    EXPECT_FALSE(music->isPlaying());
    first->ResumeBgMusic();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(Starts().empty());  // carried on, not started again

    E().scenes().LoadSceneAsync(0);
    // The frames let the load finish and the scene's own manager be removed. Its whole object must
    // be gone, not just the component, while the first manager and its music outlive the scene
    // change.
    Frames(2);
    EXPECT_EQ(SoundManager::Instance, first);
    EXPECT_EQ(E().scenes().ActiveScene()->Find("Scene Sound Manager"), nullptr);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioSwitchTest, TheAudioModuleStoresAndAppliesBothSwitchesForEveryone) {
    SoundManager* manager = MakeSoundManager("Sound Manager");
    audio->PlayDefaultBgMusic();
    ASSERT_TRUE(bg->isPlaying());
    // Drops the start of the default music, so that at(0) further down is the balloon tune.
    Starts();

    AudioHandler::SetMusicSwitch(false);  // stored, and the app music stops at once
    EXPECT_EQ(Platform().prefs().GetInt("music", -1), 0);
    EXPECT_FALSE(bg->isPlaying());
    manager->PlayBgMusic(Tone("balloon tune", 2));
    EXPECT_EQ(Starts().at(0).volume, 0.0f);

    AudioHandler::SetMusicSwitch(true);
    EXPECT_TRUE(bg->isPlaying());
    // Switching music back on resumes it at 1.0, not at the 0.85 that PlayDefaultBgMusic began
    // with.
    EXPECT_EQ(bg->volume(), 1.0f);

    AudioHandler::SetSoundsSwitch(false);
    EXPECT_EQ(Platform().prefs().GetInt("sounds", -1), 0);
    Starts();
    audio->ButtonClickSound();
    EXPECT_TRUE(Starts().empty());
    EXPECT_EQ(manager->PlaySound(Tone("pop", 0.1), false)->volume(), 0.0f);
    AudioHandler::SetSoundsSwitch(true);
    EXPECT_EQ(manager->PlaySound(Tone("pop", 0.1), false)->volume(), 1.0f);
}

}  // namespace audio_switch_test
