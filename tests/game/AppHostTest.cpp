// The app as it starts: the start-up scene with the facade and its panels, built from the real
// content, then the selection scene.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <string>

#include "RandomPlay.h"
#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/AudioHandler.h"
#include "app/CommonCanvasHandler.h"
#include "app/GameConstants.h"
#include "app/PluginManager.h"
#include "app/PopUpDialogHandler.h"
#include "app/RateUsDialogHandler.h"
#include "app/SettingsHandler.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Catalog.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "parent/ParentalGateHandler.h"

namespace app_host_test {

using namespace engine;

namespace {

// Starts the app from its real content, lets the splash pass into the selection scene, and then
// drives the facade's panels as a player would. Tests call the facade or press buttons, advance
// time with RunFor or Frames, and read the outcome from panel positions, stored preferences, logs,
// opened links and the sounds started. Panels take half a second to move, so waits of 0.6 s cover
// one move and 1.2 s cover two in a row. The gate tests pin ParentalGateHandler::currentYear
// before typing, because the accepted years depend on it. SetUp must have succeeded before a
// helper is used, since they dereference the facade without a check.
class AppHostTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(app::SetUpContent(E()));
        E().scenes().LoadSceneAsync(0);
        RunFor(3.2);  // the splash, then the selection scene
        ASSERT_NE(PluginManager::Instance, nullptr);
        // Drops the sounds of the start-up, so that a test counts only those it causes itself.
        E().Module<AudioSystem>().TakeStarts();
    }
    PluginManager& Facade() { return *PluginManager::Instance; }
    SceneObject* Panel(const std::string& name) {
        // The result of Find is dereferenced at once, so the name must be that of a panel directly
        // under CommonCanvas.
        return &PluginManager::Instance->gameObject().transform().Find("CommonCanvas/" + name)->gameObject();
    }
    float PanelY(const std::string& name) { return RectTransform::Require(*Panel(name)).anchoredPosition.y; }
    int CountStarts(const std::string& clipPart) {
        int n = 0;
        // Taking the starts uses up those that don't match as well, so a test that needs two
        // counts can't get them from two calls in a row. Each comparison adds 0 or 1.
        for (auto& s : E().Module<AudioSystem>().TakeStarts()) n += s.clipName.find(clipPart) != std::string::npos;
        return n;
    }
    ParentalGateHandler& Gate() { return *Facade().gameObject().GetComponent<ParentalGateHandler>(); }
    void Type(const std::string& digits) {
        // Digits only: '7' - '0' gives the key 7. No frame runs between the presses, so a whole
        // year is entered at one moment.
        for (char d : digits) Gate().OnButtonClicked(d - '0');
    }
    void PressClose(const std::string& panel) {
        Panel(panel)->transform().Find("Box/CloseButton")->gameObject().GetComponent<Button>()->Press();
    }
    // Opens the gate as the home view's settings button does and lets it come in.
    void OpenGate(std::function<void()> onAccessGranted = {}) {
        // The flag is set here because the caller of the gate, not this helper's tests, normally
        // raises it; hiding the gate is expected to lower it again.
        GameConstants::SetParentalGateOpen(true);
        Facade().ShowParentalGate(std::move(onAccessGranted));
        RunFor(0.6);
    }
    // The year that answers the question the gate shows now.
    int RightAnswer(int currentYear) {
        // Looks the shown text up among the rest questions, so call it while the question to be
        // answered is on the panel. With 2026 and a question of 3 years from now it gives 2029;
        // when none matches, it gives 1986, an age of 40.
        for (const auto& q : ParentalGateHandler::RestQuestions)
            if (Gate().QuestionShown() == q.text) return currentYear + q.yearsFromNow;
        return currentYear - 40;  // the year of birth of a grown-up
    }
    SettingsHandler& Settings() { return *Facade().gameObject().GetComponent<SettingsHandler>(); }
};

}  // namespace

TEST_F(AppHostTest, AColdStartConfiguresOnceAndArrivesOnTheSelectionSceneWithTheHomeTrack) {
    EXPECT_EQ(CountLogged("Plugin Manager: App configuration\nBackground thread priority: HIGH\nTarget frame rate: "
                          "MAX\nMultitouch enabled: FALSE\nSleep mode: NEVER SLEEP"),
              1);
    ASSERT_EQ(E().scenes().ActiveScene()->buildIndex(), 1);
    EXPECT_FALSE(Facade().IsTouchEnabled());  // no transition closed over it
    AudioSource* bg = Facade().gameObject().GetComponent<AudioSource>();
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->isPlaying());
    ASSERT_TRUE(bg->clip());
    EXPECT_NE(bg->clip()->Name().find("home"), std::string::npos);
    EXPECT_NEAR(bg->volume(), 0.85f, 1e-4);

    // Opening the start-up scene again leaves the first facade alone.
    PluginManager* first = PluginManager::Instance;
    E().scenes().LoadSceneAsync(0);
    Frames(3);
    int facades = 0;
    // Walks all objects rather than asking Instance, since a second facade could exist without
    // being the registered one.
    E().ForEachObject([&](SceneObject& o) { facades += o.GetComponent<PluginManager>() != nullptr; });
    EXPECT_EQ(facades, 1);
    EXPECT_EQ(PluginManager::Instance, first);
    // Still one after the second load, so the start-up scene's own copy did not configure the app
    // again.
    EXPECT_EQ(CountLogged("App configuration"), 1);
}

TEST_F(AppHostTest, PanelsEnterAndLeaveInHalfASecondBlockingTouchOnlyWhileMoving) {
    bool pressed = false;
    Facade().ShowPopUpWithSingleButton("Hello", "A message", "OK", [&] { pressed = true; });
    Frames(1);
    // True here means that touch is being blocked: the flag is up while a panel moves and down
    // once it rests.
    EXPECT_TRUE(Facade().IsTouchEnabled());
    EXPECT_GT(PanelY("PopUp"), 0);  // coming down from above
    RunFor(0.5);
    EXPECT_FALSE(Facade().IsTouchEnabled());
    EXPECT_NEAR(PanelY("PopUp"), 0, 0.5);
    EXPECT_TRUE(Panel("PopUp")->activeSelf());
    // Only the positive button shows; its press runs the action, then the panel leaves downwards.
    SceneObject* box = &Panel("PopUp")->transform().Find("Box")->gameObject();
    EXPECT_TRUE(box->transform().Find("PositiveButton")->gameObject().activeSelf());
    EXPECT_FALSE(box->transform().Find("NegativeButton")->gameObject().activeSelf());
    // The action runs inside this call, before any frame passes, which is why pressed can be
    // checked at once.
    Facade().gameObject().GetComponent<PopUpDialogHandler>()->OnPositiveButtonClick();
    EXPECT_TRUE(pressed);
    Frames(2);
    EXPECT_TRUE(Facade().IsTouchEnabled());
    RunFor(0.5);
    EXPECT_FALSE(Panel("PopUp")->activeSelf());
    // It came in from a positive y and rests below at -1500, so a panel doesn't go back the way it
    // came.
    EXPECT_NEAR(PanelY("PopUp"), -1500, 0.5);
    EXPECT_FALSE(Facade().IsTouchEnabled());
}

TEST_F(AppHostTest, SettingsTogglesStoreTheirSwitchAndTakeEffect) {
    Facade().ShowSettings();
    RunFor(0.6);
    EXPECT_TRUE(GameConstants::GetSettingPanelOpen());
    auto* settings = Facade().gameObject().GetComponent<SettingsHandler>();
    AudioSource* bg = Facade().gameObject().GetComponent<AudioSource>();
    settings->musicToggleBtn->SetIsOn(false);
    // The fallback of -1 tells a stored 0 from a preference that was never written.
    EXPECT_EQ(Platform().prefs().GetInt("music", -1), 0);
    EXPECT_FALSE(bg->isPlaying());
    settings->musicToggleBtn->SetIsOn(true);
    EXPECT_EQ(Platform().prefs().GetInt("music", -1), 1);
    EXPECT_TRUE(bg->isPlaying());
    // Switching the music back on plays it at full volume, not at the 0.85 it had on arrival.
    EXPECT_NEAR(bg->volume(), 1.0f, 1e-4);
    settings->soundsToggleBtn->SetIsOn(false);
    EXPECT_EQ(Platform().prefs().GetInt("sounds", -1), 0);
    Frames(1);
    EXPECT_EQ(CountStarts("button_click"), 2);  // both music toggles are heard; the sounds-off one is not
    Facade().HideSettings();
    RunFor(0.6);
    EXPECT_FALSE(GameConstants::GetSettingPanelOpen());
    EXPECT_FALSE(Panel("Settings")->activeSelf());
}

TEST_F(AppHostTest, TheGateLetsExactlyTheAdultAgesThroughAfterItsDelay) {
    // Pins the year, so the limits below don't move with the clock.
    ParentalGateHandler::currentYear = [] { return 2026; };
    struct Case {
        const char* year;
        bool passes;
    };
    // The limits and their neighbours: 2008 is 18 years before 2026 and 1927 is 99, and both pass;
    // 2009 gives 17 and 1926 gives 100, and both fail.
    for (Case c : {Case{"2008", true}, Case{"1927", true}, Case{"2009", false}, Case{"1926", false}}) {
        int granted = 0;
        GameConstants::SetParentalGateOpen(true);
        Facade().ShowParentalGate([&] { ++granted; });
        RunFor(0.6);
        // Clears what opening the gate may have sounded, so the error count below covers only the
        // typed year.
        E().Module<AudioSystem>().TakeStarts();
        Type(c.year);
        RunFor(0.5);
        EXPECT_EQ(granted, 0) << c.year;  // not before 0.52 s
        // Brings the time since the last digit to 0.55 s, just past the delay of 0.52 s.
        RunFor(0.05);
        EXPECT_EQ(granted, c.passes ? 1 : 0) << c.year;
        // Compares two truths: the error sound must be heard for a refused year and must be absent
        // for an accepted one.
        EXPECT_EQ(CountStarts("/error.ogg") > 0, !c.passes) << c.year;
        EXPECT_FALSE(GameConstants::GetParentalGateOpen()) << c.year;
        EXPECT_FALSE(Panel("ParentalGate")->activeSelf()) << c.year;
        EXPECT_FALSE(Facade().IsTouchEnabled()) << c.year;
    }
}

TEST_F(AppHostTest, ClosingTheGateNeverRunsTheActionAndReopeningShowsEmptySlots) {
    int granted = 0;
    Facade().ShowParentalGate([&] { ++granted; });
    RunFor(0.6);
    // Only two of the four digits, so the entry is left half done when the gate closes.
    Type("19");
    Gate().HideParentalGate();
    // Well past the 0.52 s delay, so an action still waiting would have run by now.
    RunFor(1.0);
    EXPECT_EQ(granted, 0);
    Facade().ShowParentalGate([&] { ++granted; });
    // Checked without running a frame: the slots must be emptied by the call that shows the gate,
    // not later in its entrance.
    for (auto& slot : Gate().inputTexts) EXPECT_EQ(slot->text, "-");
}

TEST_F(AppHostTest, RatedIsSetOnlyByTheRateButtonAndBothLinksWaitForTheGate) {
    ParentalGateHandler::currentYear = [] { return 2026; };
    auto* rate = Facade().gameObject().GetComponent<RateUsDialogHandler>();
    Facade().OpenRateUsDialog();
    RunFor(0.6);
    rate->OnClick_GiveFeedback();
    // Time for the dialog to leave and the gate to come in, so that the year typed next reaches a
    // gate that is ready.
    RunFor(1.2);
    EXPECT_TRUE(openedLinks.empty());  // nothing leaves the app before the gate
    Type("1980");
    RunFor(1.0);
    ASSERT_EQ(openedLinks.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(openedLinks[0].rfind("mailto:", 0), 0u);
    EXPECT_EQ(Platform().prefs().GetInt("Rated", 0), 0);

    Facade().OpenRateUsDialog();
    RunFor(0.6);
    rate->OnClick_RateUs();
    RunFor(1.2);
    // Pressing the button is not enough; the preference changes only after the gate has been
    // passed.
    EXPECT_EQ(Platform().prefs().GetInt("Rated", 0), 0);
    Type("1980");
    RunFor(1.0);
    EXPECT_EQ(Platform().prefs().GetInt("Rated", 0), 1);
    ASSERT_EQ(openedLinks.size(), 2u);
    EXPECT_EQ(openedLinks[1].rfind("https://", 0), 0u);
}

TEST_F(AppHostTest, EveryPanelClosesWithTheCloseButtonInItsBox) {
    // A panel lacking the button logs an error that contains this word, so its absence from the
    // log covers the panels built at start-up.
    EXPECT_FALSE(Logged("CloseButton"));  // every panel has one
    Facade().ShowSettings();
    RunFor(0.6);
    PressClose("Settings");
    RunFor(0.6);
    EXPECT_FALSE(Panel("Settings")->activeSelf());
    EXPECT_FALSE(GameConstants::GetSettingPanelOpen());

    int granted = 0;
    OpenGate([&] { ++granted; });
    PressClose("ParentalGate");
    RunFor(0.6);
    EXPECT_FALSE(Panel("ParentalGate")->activeSelf());
    EXPECT_FALSE(GameConstants::GetParentalGateOpen());
    EXPECT_EQ(granted, 0);

    Facade().OpenRateUsDialog();
    RunFor(0.6);
    PressClose("RateUs");
    RunFor(0.6);
    EXPECT_FALSE(Panel("RateUs")->activeSelf());
    EXPECT_FALSE(Panel("ParentalGate")->activeSelf());  // closing is not rating: no gate
    EXPECT_FALSE(Facade().IsTouchEnabled());
    EXPECT_FALSE(Panel("Backdrop")->activeSelf());
}

TEST_F(AppHostTest, APanelWithoutACloseButtonIsAnErrorAtStartUp) {
    SceneObject* bare = Make("BarePanel");
    Make("Box", bare);
    auto* handler = Make("Handler")->AddComponent<ParentalGateHandler>();
    // Assigned before the first frame, so the handler's check of its panel finds this one, which
    // has a Box but no CloseButton inside.
    handler->parentalGate = bare;
    Frames(1);
    const bool reported = std::any_of(logs.begin(), logs.end(), [](const LogLine& l) {
        // Both names are required, so that the message tells which panel is at fault and what it
        // lacks.
        return l.level == LogLevel::Error && l.text.find("BarePanel") != std::string::npos &&
               l.text.find("CloseButton") != std::string::npos;
    });
    EXPECT_TRUE(reported);
}

TEST_F(AppHostTest, TheCreditsOpenFromTheSettingsWithBothLicencesAndCloseBackToThem) {
    Facade().ShowSettings();
    RunFor(0.6);
    Settings().OnCreditsClicked();
    RunFor(0.6);  // the settings leave first
    EXPECT_FALSE(Panel("Settings")->activeSelf());
    EXPECT_TRUE(Panel("Credits")->activeSelf());
    // The first wait brought the settings out and made the credits active; this one lets the
    // credits reach their place.
    RunFor(0.6);
    EXPECT_NEAR(PanelY("Credits"), 0, 0.5);
    EXPECT_TRUE(Panel("Backdrop")->activeSelf());
    EXPECT_TRUE(GameConstants::GetSettingPanelOpen());  // the home view stays still under them

    std::vector<Text*> texts;
    Panel("Credits")->GetComponentsInChildren(texts, true);
    std::string shown;
    // Joins the labels into one string, as the licence texts may be spread over several of them.
    for (Text* t : texts) shown += t->text + "\n";
    EXPECT_NE(shown.find("Creative Commons Attribution 4.0"), std::string::npos);
    EXPECT_NE(shown.find("CC-BY 4.0"), std::string::npos);
    EXPECT_NE(shown.find("SIL Open Font License"), std::string::npos);
    // Heading marks of the source text must not reach the screen.
    EXPECT_EQ(shown.find("##"), std::string::npos);

    PressClose("Credits");
    // Two moves again: the credits leave, then the settings return.
    RunFor(1.2);
    EXPECT_FALSE(Panel("Credits")->activeSelf());
    EXPECT_TRUE(Panel("Settings")->activeSelf());
    EXPECT_NEAR(PanelY("Settings"), 0, 0.5);
    EXPECT_TRUE(Panel("Backdrop")->activeSelf());
    EXPECT_FALSE(Facade().IsTouchEnabled());
}

TEST_F(AppHostTest, TheCreditsFileReadsAsHeadingsAndParagraphs) {
    const auto blocks = SettingsHandler::CreditsForReading(
        "# Credits\n\nThanks to\nour friends.\n\n## Font: `Comic Neue`\n\n- Copyright one.\n- Licensed under\n"
        "  the SIL Open Font License.\n");
    // The top title is dropped, leaving paragraph, heading and list. Lines of a paragraph are
    // joined with a space, backticks vanish, and the two list items share one block, with the
    // indented line continuing the second item.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_FALSE(blocks[0].heading);
    EXPECT_EQ(blocks[0].text, "Thanks to our friends.");
    EXPECT_TRUE(blocks[1].heading);
    EXPECT_EQ(blocks[1].text, "Font: Comic Neue");
    EXPECT_EQ(blocks[2].text, "\u2022 Copyright one.\n\u2022 Licensed under the SIL Open Font License.");
}

TEST_F(AppHostTest, ThreeWrongAnswersRestTheGateForHalfAMinuteAndChangeTheQuestion) {
    ParentalGateHandler::currentYear = [] { return 2026; };
    int granted = 0;
    for (int wrong = 0; wrong < 3; ++wrong) {
        EXPECT_FALSE(Gate().IsResting()) << wrong;
        OpenGate([&] { ++granted; });
        EXPECT_EQ(Gate().QuestionShown(), ParentalGateHandler::YEAR_OF_BIRTH_QUESTION);
        // An age of 6 in 2026, so it is refused each time.
        Type("2020");
        RunFor(1.1);
    }
    EXPECT_TRUE(Gate().IsResting());

    // Reopened while resting: it says so, the keypad is dimmed and every key is refused.
    OpenGate([&] { ++granted; });
    const std::string question = Gate().QuestionShown();
    EXPECT_NE(question, ParentalGateHandler::YEAR_OF_BIRTH_QUESTION);
    SceneObject& notice = Panel("ParentalGate")->transform().Find("Box/RestNotice")->gameObject();
    EXPECT_TRUE(notice.activeSelf());
    // The rest began at the third verdict, 1.7 s ago.
    EXPECT_NE(notice.GetComponentInChildren<Text>()->text.find("in 29 s"), std::string::npos);
    EXPECT_LT(Gate().keypad->alpha, 1.0f);
    E().Module<AudioSystem>().TakeStarts();
    // Even the right answer is refused during the rest. Its four digits give four error sounds,
    // one for each key, and no slot fills.
    Type(std::to_string(RightAnswer(2026)));
    EXPECT_EQ(CountStarts("/error.ogg"), 4);
    for (auto& slot : Gate().inputTexts) EXPECT_EQ(slot->text, "-");
    RunFor(10);
    EXPECT_NE(notice.GetComponentInChildren<Text>()->text.find("in 19 s"), std::string::npos);
    // Now 29.7 s have passed, so the gate must still rest; the further 0.5 s below takes it to
    // 30.2 s and past the end.
    RunFor(18);
    EXPECT_TRUE(Gate().IsResting());

    // Rested: the keypad wakes in place. A year of birth no longer passes; only this question's year.
    RunFor(0.5);
    EXPECT_FALSE(Gate().IsResting());
    EXPECT_FALSE(notice.activeSelf());
    EXPECT_FLOAT_EQ(Gate().keypad->alpha, 1.0f);
    EXPECT_EQ(Gate().QuestionShown(), question);
    Type("1980");
    RunFor(1.1);
    EXPECT_EQ(granted, 0);
    OpenGate([&] { ++granted; });
    // The answer is worked out from the question on the panel at this moment, so it fits even if
    // reopening has changed it.
    Type(std::to_string(RightAnswer(2026)));
    RunFor(1.1);
    EXPECT_EQ(granted, 1);
    // Passed: the next visit asks for the year of birth again, with a fresh count of wrong answers.
    OpenGate();
    EXPECT_EQ(Gate().QuestionShown(), ParentalGateHandler::YEAR_OF_BIRTH_QUESTION);
}

// An hour (a tenth of it in the sanitizer build; TOBBI_GATE_HOURS hours when set) of a child pressing four random keys on the gate again and
// again, as fast as its panels let them; the gate must hold. Prints the pass rate.
TEST_F(AppHostTest, RandomKeysDoNotPassTheGateInAnHourOfPlay) {
    ParentalGateHandler::currentYear = [] { return 2026; };
    const char* hoursSetting = std::getenv("TOBBI_GATE_HOURS");
    // Text that isn't a number reads as 0 and is raised to 0.1, which also keeps the division by
    // hours below valid. Without the setting, a kSeconds of 1800 gives one hour and 180 gives a
    // tenth.
    const double hours = hoursSetting ? std::max(0.1, std::atof(hoursSetting)) : randomplay::kSeconds / 1800;
    // A fixed seed, so the same build presses the same keys on every run and a failure can be
    // repeated.
    std::mt19937 random(20260101);
    std::uniform_int_distribution<int> key(0, 9);
    constexpr double kFrame = 1.0 / 20;  // the gate's steps are half-second tweens and timed calls
    int attempts = 0, passes = 0, refusedVisits = 0;
    const double start = Time::unscaledTime();
    while (Time::unscaledTime() - start < hours * 3600) {
        OpenGate([&] { ++passes; });
        if (Gate().IsResting()) {
            ++refusedVisits;
            // Pressed without waiting, since a resting gate refuses them all. No verdict follows
            // to close the panel, so it is hidden by hand.
            for (int i = 0; i < 4; ++i) Gate().OnButtonClicked(key(random));
            Gate().HideParentalGate();
            RunFor(0.6, kFrame);
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            Gate().OnButtonClicked(key(random));
            RunFor(0.15, kFrame);
        }
        ++attempts;
        RunFor(1.1, kFrame);
    }
    std::cout << "[ gate    ] " << hours << " h of random keys: " << attempts << " attempts, " << passes
              << " passed (" << passes / hours << " an hour), " << refusedVisits << " visits found it resting\n";
    RecordProperty("attempts", attempts);
    RecordProperty("passes", passes);
    // A refused visit takes about 1.2 s, so a rest of 30 s holds some 25 of them, against three
    // attempts between rests.
    EXPECT_GT(refusedVisits, attempts);  // most of the hour the gate rests
    // Three attempts at most for each rest: with 30 s an hour holds 120 rests, giving 360, and the
    // last 3 allow for a round cut off by the end.
    EXPECT_LE(attempts, static_cast<int>(hours * 3600 / ParentalGateHandler::RestDuration) * 3 + 3);
    if (!hoursSetting) {
        // Asked only of the default length; a run of a chosen length may hit a right year by
        // chance, so there the rate is just printed.
        EXPECT_EQ(passes, 0);
    }
}

TEST_F(AppHostTest, PillButtonsKeepRoundCapsAndPicturesTheirShape) {
    std::vector<Image*> images;
    Facade().gameObject().GetComponentsInChildren(images, true);
    int pills = 0;
    for (Image* image : images) {
        // Keeps sliced images whose sprite name begins with "button_"; others have no caps to
        // measure.
        if (!image->sprite || image->sprite->name.rfind("button_", 0) != 0 || image->type != ImageType::Sliced)
            continue;
        ++pills;
        // Each cap is drawn as wide as half the button is high: a half circle, not a point.
        const float height = RectTransform::Require(image->gameObject()).rect().h;
        // The border divided by the multiplier is the width drawn: a border of 60 with a
        // multiplier of 1.5 gives 40, which suits a button 80 high.
        EXPECT_NEAR(image->border.left / image->pixelsPerUnitMultiplier, height / 2, 0.5f) << image->gameObject().Path();
        EXPECT_NEAR(image->border.right / image->pixelsPerUnitMultiplier, height / 2, 0.5f) << image->gameObject().Path();
    }
    // Without this the loop would also succeed if the filter matched no image at all.
    EXPECT_GE(pills, 7);  // the pop-up's two, the settings' three, the rate-us dialog's two
    for (const auto& star : Panel("RateUs")->transform().Find("Box/Stars")->gameObject().children())
        EXPECT_TRUE(star->GetComponent<Image>()->preserveAspect) << star->name;
}

TEST_F(AppHostTest, EveryLabelHasContentSoStartUpReportsNoMissingLocations) {
    // Covers the loading done in SetUp, whose messages are already in the log.
    EXPECT_FALSE(Logged("No resource locations found"));
    auto atlas = E().Module<Catalog>().LoadNow<SpriteAtlas>("Assets/SpriteAtlas/Confetti");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Sprites().size(), 18u);
    EXPECT_TRUE(atlas->GetSprite("squiggle_red"));
}

}  // namespace app_host_test
