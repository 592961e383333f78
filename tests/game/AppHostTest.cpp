// The app as it starts: the start-up scene with the facade and its panels, built from the real
// content, then the selection scene.
#include <algorithm>
#include <string>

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
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "parent/ParentalGateHandler.h"

using namespace engine;

namespace {

class AppHostTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(app::SetUpContent(E()));
        E().scenes().LoadSceneAsync(0);
        RunFor(3.2);  // the splash, then the selection scene
        ASSERT_NE(PluginManager::Instance, nullptr);
        E().Module<AudioSystem>().TakeStarts();
    }
    PluginManager& Facade() { return *PluginManager::Instance; }
    SceneObject* Panel(const std::string& name) {
        return &PluginManager::Instance->gameObject().transform().Find("CommonCanvas/" + name)->gameObject();
    }
    float PanelY(const std::string& name) { return RectTransform::Require(*Panel(name)).anchoredPosition.y; }
    int CountStarts(const std::string& clipPart) {
        int n = 0;
        for (auto& s : E().Module<AudioSystem>().TakeStarts()) n += s.clipName.find(clipPart) != std::string::npos;
        return n;
    }
    ParentalGateHandler& Gate() { return *Facade().gameObject().GetComponent<ParentalGateHandler>(); }
    void Type(const std::string& digits) {
        for (char d : digits) Gate().OnButtonClicked(d - '0');
    }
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
    E().ForEachObject([&](SceneObject& o) { facades += o.GetComponent<PluginManager>() != nullptr; });
    EXPECT_EQ(facades, 1);
    EXPECT_EQ(PluginManager::Instance, first);
    EXPECT_EQ(CountLogged("App configuration"), 1);
}

TEST_F(AppHostTest, PanelsEnterAndLeaveInHalfASecondBlockingTouchOnlyWhileMoving) {
    bool pressed = false;
    Facade().ShowPopUpWithSingleButton("Hello", "A message", "OK", [&] { pressed = true; });
    Frames(1);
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
    Facade().gameObject().GetComponent<PopUpDialogHandler>()->OnPositiveButtonClick();
    EXPECT_TRUE(pressed);
    Frames(2);
    EXPECT_TRUE(Facade().IsTouchEnabled());
    RunFor(0.5);
    EXPECT_FALSE(Panel("PopUp")->activeSelf());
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
    EXPECT_EQ(Platform().prefs().GetInt("music", -1), 0);
    EXPECT_FALSE(bg->isPlaying());
    settings->musicToggleBtn->SetIsOn(true);
    EXPECT_EQ(Platform().prefs().GetInt("music", -1), 1);
    EXPECT_TRUE(bg->isPlaying());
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
    ParentalGateHandler::currentYear = [] { return 2026; };
    struct Case {
        const char* year;
        bool passes;
    };
    for (Case c : {Case{"2008", true}, Case{"1927", true}, Case{"2009", false}, Case{"1926", false}}) {
        int granted = 0;
        GameConstants::SetParentalGateOpen(true);
        Facade().ShowParentalGate([&] { ++granted; });
        RunFor(0.6);
        E().Module<AudioSystem>().TakeStarts();
        Type(c.year);
        RunFor(0.5);
        EXPECT_EQ(granted, 0) << c.year;  // not before 0.52 s
        RunFor(0.05);
        EXPECT_EQ(granted, c.passes ? 1 : 0) << c.year;
        EXPECT_EQ(CountStarts("error") > 0, !c.passes) << c.year;
        EXPECT_FALSE(GameConstants::GetParentalGateOpen()) << c.year;
        EXPECT_FALSE(Panel("ParentalGate")->activeSelf()) << c.year;
        EXPECT_FALSE(Facade().IsTouchEnabled()) << c.year;
    }
}

TEST_F(AppHostTest, ClosingTheGateNeverRunsTheActionAndReopeningShowsEmptySlots) {
    int granted = 0;
    Facade().ShowParentalGate([&] { ++granted; });
    RunFor(0.6);
    Type("19");
    Gate().HideParentalGate();
    RunFor(1.0);
    EXPECT_EQ(granted, 0);
    Facade().ShowParentalGate([&] { ++granted; });
    for (auto& slot : Gate().inputTexts) EXPECT_EQ(slot->text, "-");
}

TEST_F(AppHostTest, RatedIsSetOnlyByTheRateButtonAndBothLinksWaitForTheGate) {
    ParentalGateHandler::currentYear = [] { return 2026; };
    auto* rate = Facade().gameObject().GetComponent<RateUsDialogHandler>();
    Facade().OpenRateUsDialog();
    RunFor(0.6);
    rate->OnClick_GiveFeedback();
    RunFor(1.2);
    EXPECT_TRUE(openedLinks.empty());  // nothing leaves the app before the gate
    Type("1980");
    RunFor(1.0);
    ASSERT_EQ(openedLinks.size(), 1u);
    EXPECT_EQ(openedLinks[0].rfind("mailto:", 0), 0u);
    EXPECT_EQ(Platform().prefs().GetInt("Rated", 0), 0);

    Facade().OpenRateUsDialog();
    RunFor(0.6);
    rate->OnClick_RateUs();
    RunFor(1.2);
    EXPECT_EQ(Platform().prefs().GetInt("Rated", 0), 0);
    Type("1980");
    RunFor(1.0);
    EXPECT_EQ(Platform().prefs().GetInt("Rated", 0), 1);
    ASSERT_EQ(openedLinks.size(), 2u);
    EXPECT_EQ(openedLinks[1].rfind("https://", 0), 0u);
}

TEST_F(AppHostTest, EveryLabelHasContentSoStartUpReportsNoMissingLocations) {
    EXPECT_FALSE(Logged("No resource locations found"));
    auto atlas = E().Module<Catalog>().LoadNow<SpriteAtlas>("Assets/SpriteAtlas/Confetti");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->Sprites().size(), 18u);
    EXPECT_TRUE(atlas->GetSprite("squiggle_red"));
}
