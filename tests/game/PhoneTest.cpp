// The pretend phone's parts on their own: when calls come and how they end, the guards for empty
// faces and sounds, the held sound that goes away under the manager, the keypad's values and
// display, and the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Text.h"
#include "phone/CurrentTimeScript.h"
#include "phone/KeyFunction.h"
#include "phone/KeyboardFunctioningHandler.h"
#include "phone/ReceivedCallingManager.h"

namespace phone_test {

using namespace engine;
using CallState = ReceivedCallingManager::CallState;

namespace {

// A clip of constant level with two values per frame. The cast cuts to whole frames before the
// doubling, so the number of values stays even.
std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds) {
    return AudioClip::FromSamples(name, std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate) * 2, 0.2f));
}

// The tests step game time by hand and watch two things: the manager's state and the names of the
// clips that started. The clips are made here, so their names and lengths are known.
class PhoneTest : public TestWorld {
protected:
    // The source is added before the manager, so it is already on the object when SoundManager
    // arrives.
    SoundManager* MakeSoundManager() {
        SceneObject* o = Make("Sound Manager");
        o->AddComponent<AudioSource>();
        return o->AddComponent<SoundManager>();
    }
    // The sounds are set before the first frame runs. Both animal clips are shorter than a second,
    // which the clip counts and time limits in the tests rely on. Without sounds the fields stay
    // as the component left them.
    ReceivedCallingManager* MakePhone(bool withSounds = true) {
        auto* phone = Make("Phone")->AddComponent<ReceivedCallingManager>();
        if (withSounds) {
            phone->callReceivedSound = Tone("ring", 1.5);
            phone->callStartSound = Tone("start", 0.3);
            phone->callEndSound = Tone("end", 0.3);
            phone->animalSounds = {Tone("moo", 0.8), Tone("woof", 0.6)};
        }
        return phone;
    }
    // Steps frame by frame until the phone is in `state`; the game time then, or -1 after `limit` seconds.
    double RunUntil(ReceivedCallingManager* phone, CallState state, double limit) {
        // The state is read before each step, so a phone already in `state` returns at once
        // without moving time. It is read once more after the loop for a change made by the last
        // step. Callers test the result with > 0, which tells a time from the -1.
        const double end = Time::time() + limit;
        while (Time::time() < end) {
            if (phone->state() == state) return Time::time();
            Frames(1);
        }
        return phone->state() == state ? Time::time() : -1;
    }
    // Taking the starts empties the audio system's list, so each call gives only the clips since
    // the call before. A test that needs several counts keeps the result in a variable.
    std::vector<std::string> Heard() {
        std::vector<std::string> names;
        for (const AudioStart& s : E().Module<AudioSystem>().TakeStarts()) names.push_back(s.clipName);
        return names;
    }
};

// Compares whole names, so "start" does not match a longer name that contains it.
int Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

}  // namespace

TEST_F(PhoneTest, TheFirstCallComesAfterTenSecondsAndEachNextThirtySecondsAfterTheLastEnds) {
    // No sound manager: the phone rings silently and gives up on schedule.
    ReceivedCallingManager* phone = MakePhone(false);
    const double start = Time::time();
    // The limits leave slack over the expected 10 and 30 seconds, and the 0.05 allows for the
    // length of a frame. The schedule is a ring at about 10, giving up at about 40 and the next
    // ring at about 70 seconds.
    const double firstRing = RunUntil(phone, CallState::Ringing, 15);
    ASSERT_GT(firstRing, 0);
    EXPECT_NEAR(firstRing - start, 10, 0.05);
    const double gaveUp = RunUntil(phone, CallState::Idle, 35);
    ASSERT_GT(gaveUp, 0);
    EXPECT_NEAR(gaveUp - firstRing, 30, 0.05);
    const double secondRing = RunUntil(phone, CallState::Ringing, 35);
    ASSERT_GT(secondRing, 0);
    EXPECT_NEAR(secondRing - gaveUp, 30, 0.05);
}

TEST_F(PhoneTest, AnAnsweredCallTalksBackToBackForHalfAMinuteOrMoreThenEndsAndTheNextComesLater) {
    MakeSoundManager();
    ReceivedCallingManager* phone = MakePhone();
    ASSERT_GT(RunUntil(phone, CallState::Ringing, 15), 0);
    // Longer than the 1.5 second ring clip, so the call is answered after the ring has had to
    // loop.
    RunFor(2);
    phone->OnClick_Recieve_ReceivedCall();
    EXPECT_EQ(phone->state(), CallState::InCall);
    const double answered = Time::time();
    const double ended = RunUntil(phone, CallState::Idle, 50);
    ASSERT_GT(ended, 0);
    EXPECT_GE(ended - answered, 30.7);
    // The clip that is playing when the time runs out is still heard to its end. The longest
    // animal clip here takes 0.8 seconds, so one extra second covers it.
    EXPECT_LE(ended - answered, 45.7 + 1);  // plus the last clip's end
    const std::vector<std::string> heard = Heard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "ring");
    EXPECT_EQ(Count(heard, "start"), 1);
    // Clip after clip for the whole call: at least 30 s of clips under a second long.
    EXPECT_GE(Count(heard, "moo") + Count(heard, "woof"), 30);
    // The end sound waits for the last animal clip, so nothing may start after it.
    EXPECT_EQ(heard.back(), "end");
    // The last clip's source went away when it ended; the manager's reference to it knows.
    EXPECT_EQ(phone->audioSource(), nullptr);
    // The pause counts from the end of the call, not from its ring, so a long call does not bring
    // the next one closer.
    const double next = RunUntil(phone, CallState::Ringing, 35);
    ASSERT_GT(next, 0);
    EXPECT_NEAR(next - ended, 30, 0.05);
}

TEST_F(PhoneTest, AnswerAndHangUpOnlyActWhenTheyMean) {
    MakeSoundManager();
    ReceivedCallingManager* phone = MakePhone();
    // Before any call and after one, the buttons do nothing (the panel is still sliding).
    phone->OnClick_Recieve_ReceivedCall();
    phone->OnClick_End_ReceivedCall();
    EXPECT_EQ(phone->state(), CallState::Idle);
    EXPECT_TRUE(Heard().empty());
    ASSERT_GT(RunUntil(phone, CallState::Ringing, 15), 0);
    // Hanging up while it rings refuses the call. The state changes within the call itself, as no
    // frame runs before the check.
    phone->OnClick_End_ReceivedCall();
    EXPECT_EQ(phone->state(), CallState::Idle);
    // The call is already refused, so answering now must not bring it back.
    phone->OnClick_Recieve_ReceivedCall();
    EXPECT_EQ(phone->state(), CallState::Idle);
    // No frame has passed since the refusal, so the new wait of 30 seconds is still whole.
    EXPECT_NEAR(phone->currentRecieveCallTimer, 30, 0.01);
    const std::vector<std::string> heard = Heard();
    EXPECT_EQ(Count(heard, "start"), 0);
    // Refusing plays the end sound once, and the start sound belongs to an answered call only.
    EXPECT_EQ(Count(heard, "end"), 1);
}

TEST_F(PhoneTest, EmptyFacesOrSoundsOrNoSoundManagerNeverStopTheCallsOrSpin) {
    struct Case {
        const char* what;
        bool soundManager, faces, sounds;
    };
    for (const Case c : {Case{"no faces, no sounds", true, false, false}, Case{"faces, no sounds", true, true, false},
                         Case{"no sound manager", false, true, true}}) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh world, as a phone left from the case before would still hold the
        // shared instance. The last SetUp is matched by the fixture's own TearDown.
        TearDown();
        SetUp();
        if (c.soundManager) MakeSoundManager();
        ReceivedCallingManager* phone = MakePhone();
        // Only the animals fall silent; the ring, start and end sounds stay set.
        if (!c.sounds) phone->animalSounds.clear();
        // Two faces without pictures are enough for a caller to be chosen, as the number of
        // entries counts. With no entries the caller's index is negative.
        if (c.faces) phone->animalFaces = {nullptr, nullptr};
        ASSERT_GT(RunUntil(phone, CallState::Ringing, 15), 0);
        EXPECT_EQ(phone->callerIndex() >= 0, c.faces);
        phone->OnClick_Recieve_ReceivedCall();
        ASSERT_EQ(phone->state(), CallState::InCall);
        // A loop that restarted itself in one frame would never come back from this frame.
        Frames(60);
        // Without animal sounds no clip marks the time, yet the call has to end and the next one
        // has to come.
        EXPECT_GT(RunUntil(phone, CallState::Idle, 50), 0);
        EXPECT_GT(RunUntil(phone, CallState::Ringing, 35), 0);
    }
    // With nothing to choose from the answer is -1, which no list index can be. Otherwise the
    // count itself is excluded: 3 gives 0, 1 or 2.
    EXPECT_EQ(ReceivedCallingManager::RandomIndex(0), -1);
    for (int i = 0; i < 50; ++i) {
        const int index = ReceivedCallingManager::RandomIndex(3);
        EXPECT_TRUE(index >= 0 && index < 3) << index;
    }
}

TEST_F(PhoneTest, ACallerSaysOnlyItsOwnSoundsWhenEveryFaceHasThem) {
    MakeSoundManager();
    ReceivedCallingManager* phone = MakePhone();
    phone->animalFaces = {nullptr, nullptr};
    // The order matters: with two sounds per animal, caller 0 owns entries 0 and 1 and caller 1
    // owns entries 2 and 3.
    phone->animalSounds = {Tone("cow moo", 0.5), Tone("cow hello", 0.5), Tone("dog woof", 0.5), Tone("dog hello", 0.5)};
    phone->soundsPerAnimal = 2;
    ASSERT_GT(RunUntil(phone, CallState::Ringing, 15), 0);
    const std::string caller = phone->callerIndex() == 0 ? "cow" : "dog";
    const std::string other = phone->callerIndex() == 0 ? "dog" : "cow";
    phone->OnClick_Recieve_ReceivedCall();
    ASSERT_GT(RunUntil(phone, CallState::Idle, 50), 0);
    const std::vector<std::string> heard = Heard();
    // The sum covers either caller, and names that do not exist, such as "cow woof", add 0. Clips
    // of half a second over at least half a minute easily reach 30.
    EXPECT_GE(Count(heard, caller + " moo") + Count(heard, caller + " woof") + Count(heard, caller + " hello"), 30);
    EXPECT_EQ(Count(heard, other + " moo") + Count(heard, other + " woof") + Count(heard, other + " hello"), 0);
}

TEST_F(PhoneTest, LeavingWhileItRingsSilencesTheRingAndFreesTheInstance) {
    SoundManager* sounds = MakeSoundManager();
    ReceivedCallingManager* phone = MakePhone();
    EXPECT_EQ(ReceivedCallingManager::instance.get(), phone);
    // A second phone leaves the instance with the first one.
    auto* second = Make("Second Phone")->AddComponent<ReceivedCallingManager>();
    EXPECT_EQ(ReceivedCallingManager::instance.get(), phone);
    ASSERT_GT(RunUntil(phone, CallState::Ringing, 15), 0);
    // A Ref turns empty when its source is destroyed, so it can still be asked after the phone is
    // gone.
    Ref<AudioSource> ring = phone->audioSource();
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->loop());
    E().Destroy(&phone->gameObject());
    // Destroy only takes effect as frames run, so the ring and the instance are checked after two
    // of them.
    Frames(2);
    // The sound manager stays across scenes; its ringing source must not.
    EXPECT_TRUE(!ring || !ring->isPlaying());
    EXPECT_FALSE(ReceivedCallingManager::instance);
    // The second phone did not move up when the first went. The free place goes to the next phone
    // added, already during AddComponent.
    auto* third = Make("Third Phone")->AddComponent<ReceivedCallingManager>();
    EXPECT_EQ(ReceivedCallingManager::instance.get(), third);
    (void)second;
    (void)sounds;
}

TEST_F(PhoneTest, KeyNamesGiveTheirValuesAndTheDisplayKeepsTheNewestDigits) {
    struct Named {
        const char* name;
        bool says;
        const char* value;
    };
    // The value comes from the name behind Primary_ or Secondary_, with words for the keys that
    // have no printable sign. Secondary_DEL is recognised but types nothing, while Key_Hash is not
    // recognised at all and needs Init for its value.
    for (const Named n : {Named{"Primary_7", true, "7"}, Named{"Primary_*", true, "*"}, Named{"Secondary_SPACE", true, " "},
                          Named{"Secondary_ENTER", true, "\n"}, Named{"Secondary_BKSP", true, "\b"},
                          Named{"Secondary_DEL", true, ""}, Named{"Key_Hash", false, ""}}) {
        std::string value;
        EXPECT_EQ(KeyboardFunctioningHandler::ValueOfName(n.name, value), n.says) << n.name;
        if (n.says) {
            EXPECT_EQ(value, n.value) << n.name;
        }
    }
    struct Typing {
        const char* before;
        const char* value;
        const char* after;
    };
    // With room for 4 characters a fifth pushes out the oldest, so "1234" and "5" give "2345". A
    // backspace on an empty display leaves it empty, and an empty value changes nothing.
    for (const Typing t : {Typing{"", "1", "1"}, Typing{"12", "\b", "1"}, Typing{"", "\b", ""},
                           Typing{"1234", "5", "2345"}, Typing{"12", "", "12"}}) {
        EXPECT_EQ(KeyboardFunctioningHandler::Typed(t.before, t.value, 4), t.after) << t.before << " + " << t.value;
    }
}

TEST_F(PhoneTest, APressedKeyShowsItsValueAndPlaysItsToneThenItsWord) {
    MakeSoundManager();
    SceneObject* phone = Make("Phone");
    auto* display = Make("Display", phone)->AddComponent<Text>();
    SceneObject* keys = Make("Keys", phone);
    for (const char* name : {"Primary_1", "Primary_2", "Key_Hash"}) {
        auto* key = Make(name, keys)->AddComponent<KeyFunction>();
        key->keyTone = Tone(std::string("tone ") + name, 0.2);
        key->keyVoice = Tone(std::string("word ") + name, 0.4);
        // This name yields no value, so the sign is set by hand.
        if (std::string(name) == "Key_Hash") key->Init("#");
    }
    auto* keypad = phone->AddComponent<KeyboardFunctioningHandler>();
    // OnKeyPressed takes a key's place under this parent: 0 is Primary_1, 1 is Primary_2 and 2 is
    // Key_Hash.
    keypad->keyParent = keys;
    keypad->displayText = display;
    Frames(1);
    Heard();
    // The presses follow each other without a frame between them and out of the keys' order, so
    // "1#2" shows that the display follows the presses.
    keypad->OnKeyPressed(0);
    keypad->OnKeyPressed(2);
    keypad->OnKeyPressed(1);
    keypad->OnKeyPressed(7);  // no such key: nothing happens
    EXPECT_EQ(display->text, "1#2");
    RunFor(1);
    // Each tone at once; only the last word, since each key cuts short the word before it is said.
    const std::vector<std::string> heard = Heard();
    // The order matters too: all three tones start before the one word that is left.
    EXPECT_EQ(heard, (std::vector<std::string>{"tone Primary_1", "tone Key_Hash", "tone Primary_2", "word Primary_2"}));
    EXPECT_TRUE(Logged("no key 7"));
}

TEST_F(PhoneTest, TheClockShowsTheInjectedTimeAsHoursAndMinutes) {
    auto* text = Make("Clock")->AddComponent<Text>();
    text->gameObject().AddComponent<CurrentTimeScript>();
    // The clock is a static function, so a test can swap it between frames, and the text follows
    // on the next frame.
    CurrentTimeScript::clock = [] { return CurrentTimeScript::ClockTime{7, 5}; };
    Frames(1);
    EXPECT_EQ(text->text, "07:05");
    CurrentTimeScript::clock = [] { return CurrentTimeScript::ClockTime{23, 59}; };
    Frames(1);
    EXPECT_EQ(text->text, "23:59");
    struct Parsed {
        const char* text;
        bool ok;
    };
    // Both parts need two digits, so "9:41" is refused. Hours end at 23 and minutes at 59.
    for (const Parsed p : {Parsed{"09:41", true}, Parsed{"00:00", true}, Parsed{"24:00", false}, Parsed{"12:60", false},
                           Parsed{"9:41", false}, Parsed{"ab:cd", false}}) {
        const auto t = CurrentTimeScript::Parse(p.text);
        ASSERT_EQ(t.has_value(), p.ok) << p.text;
        if (t) {
            // Whatever Parse accepts, Format gives back letter for letter, leading zeros included.
            EXPECT_EQ(CurrentTimeScript::Format(*t), p.text);
        }
    }
}

}  // namespace phone_test
