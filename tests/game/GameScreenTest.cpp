// The game screen: one visit from the category press to the back button, on the real start-up
// content plus a small game scene and game templates of the test's own.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/GameConstants.h"
#include "app/GameScenes.h"
#include "app/PluginManager.h"
#include "app/SceneHandler.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/content/Catalog.h"
#include "engine/input/Input.h"
#include "engine/anim/Tween.h"
#include "engine/ui/Image.h"
#include "screens/CategoryManager.h"
#include "screens/GameScreenHandler.h"
#include "screens/SelectionScreenHandler.h"

namespace game_screen_test {

using namespace engine;

namespace {

// Drives the real game screen inside a headless world: the fixture writes a small content folder,
// opens it next to the start-up content, swaps the game scene's slot for its own scene and runs
// the app up to the selection view. Tests then press a category, step frames until the reveal flag
// is up, and look at scene objects, audio starts, log lines and analytics events. The screen talks
// to the rest through static fields and static events, so the order matters: choose the category,
// switch scene, wait for the reveal, and then act. Time passes just when a test runs frames.
constexpr const char* kCatalog = R"({"assets":[
  {"path":"Assets/GamePrefabs/Sky Pop.template.json","file":"templates/SkyPop.template.json","label":"GamePrefabs","kind":"template"},
  {"path":"Assets/GamePrefabs/Effects/Star.template.json","file":"templates/Star.template.json","label":"GamePrefabs","kind":"template"},
  {"path":"Assets/GamePrefabs/Effects/Confetti.template.json","file":"templates/Confetti.template.json","label":"GamePrefabs","kind":"template"},
  {"path":"Assets/GamePrefabs/Effects/Done.template.json","file":"templates/Done.template.json","label":"GamePrefabs","kind":"template"}
]})";

// A mini-game stand-in: its root keeps an authored local placement the stage must not change.
constexpr const char* kGameTemplate = R"({"name":"SkyPopGame","position":[1,2,0],"scale":[2,2,1],
  "children":[{"name":"Balloon"}]})";

// The game scene as the lead will author it, with the fields the screen needs.
constexpr const char* kGameScene = R"({"objects":[
  {"name":"Main Camera","tag":"MainCamera","position":[0,0,-10],
   "components":[{"type":"Camera","fields":{"orthographicSize":5.76}}]},
  {"name":"Stage"},
  {"name":"GameCanvas","components":[
     {"type":"Canvas","fields":{"renderMode":0,"sortingOrder":20}},
     {"type":"CanvasScaler","fields":{"referenceResolution":[1920,1080],"matchWidthOrHeight":1}},
     {"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}}],
   "children":[
     {"name":"TopBar","components":[
        {"type":"RectTransform","fields":{"anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[0,120]}},
        {"type":"Image","fields":{"raycastTarget":false}}]},
     {"name":"BackButton","components":[
        {"type":"RectTransform","fields":{"sizeDelta":[200,200]}},
        {"type":"Image"},
        {"type":"Button","fields":{"onClick":[{"target":"GameScreen","component":"GameScreenHandler","method":"OnBackButtonClick"}]}}]}]},
  {"name":"GameScreen","components":[{"type":"GameScreenHandler","fields":{
     "starPrefab":"Assets/GamePrefabs/Effects/Star.template.json",
     "confettiPrefab":"Assets/GamePrefabs/Effects/Confetti.template.json",
     "completionEffectPrefab":"Assets/GamePrefabs/Effects/Done.template.json",
     "_upperPanelImage":"GameCanvas/TopBar#Image",
     "zendleTransform":"Stage",
     "backButton":"GameCanvas/BackButton",
     "toDisableWhileScreenshot":["GameCanvas/TopBar","GameCanvas/BackButton"],
     "bgMusicArray":["Assets/Audios/Music/game_1.ogg","Assets/Audios/Music/game_2.ogg","Assets/Audios/Music/game_3.ogg"],
     "popSoundArray":["Assets/Audios/Pop/pop_1.ogg","Assets/Audios/Pop/pop_2.ogg"],
     "victorySoundArray":["Assets/Audios/Victory/victory_1.ogg","Assets/Audios/Victory/victory_2.ogg"]}}]}
]})";

// The stream is a temporary, so the file is flushed and closed when the statement ends. The
// catalogue can therefore read it back as soon as this returns.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Shared start and helpers for the visits below. When SetUp is done the selection scene is active
// and the list of audio starts is empty, so a test begins at the point where a child would pick a
// game.
class GameScreenTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // The files have to be on disk before the catalogue is opened, and the catalogue open
        // before the first scene loads, because the scene and its templates are looked up through
        // it.
        const std::filesystem::path root = dataDir / "test-content";
        Write(root / "catalog.json", kCatalog);
        Write(root / "templates/SkyPop.template.json", kGameTemplate);
        Write(root / "templates/Star.template.json", R"({"name":"Star"})");
        Write(root / "templates/Confetti.template.json", R"({"name":"Confetti"})");
        Write(root / "templates/Done.template.json", R"({"name":"Done"})");
        Write(root / "scenes/GameScreenTest.scene.json", kGameScene);

        ASSERT_TRUE(app::SetUpContent(E()));
        // The start-up roots are kept and the test's folder is added at the end. The scene above
        // needs both: its music and sounds come from the app's own content, its templates from
        // this folder.
        std::vector<std::filesystem::path> roots = app::ContentRoots();
        roots.push_back(root);
        ASSERT_TRUE(E().Module<Catalog>().Open(roots));
        std::vector<std::string> scenes = E().scenes().BuildList();
        // Scenes are loaded by their index in the build list, and the enum value is that index.
        // Replacing the one entry leaves the splash and selection scenes as the app ships them.
        scenes[static_cast<size_t>(GameScenes::GameScene)] = "scenes/GameScreenTest.scene.json";
        E().scenes().SetBuildList(scenes);

        E().scenes().LoadSceneAsync(0);
        RunFor(3.2);  // the splash, then the selection scene
        ASSERT_NE(PluginManager::Instance, nullptr);
        ASSERT_EQ(ActiveIndex(), static_cast<int>(GameScenes::SelectionScene));
        // Taking the starts empties the list, so sounds from the splash and the selection view
        // can't be counted by a test later.
        E().Module<AudioSystem>().TakeStarts();
    }

    int ActiveIndex() { return E().scenes().ActiveScene()->buildIndex(); }
    PluginManager& Facade() { return *PluginManager::Instance; }

    // What the selection view does on a category press.
    void PressCategory(const std::string& name) {
        // The choice is stored before the switch because the game screen takes no arguments: it
        // builds the template path from this static name. The switch takes many frames, so callers
        // must run frames before they look at the new scene.
        CategoryManager::SelectedCategory = name;
        SelectionScreenHandler::cameFromSelectionScreen = true;
        Facade().SwitchSceneAndWait(GameScenes::GameScene, true);
    }
    // Runs until the game screen's reveal has been raised (or a generous limit).
    void RunUntilRevealed() {
        // The loop gives up after 300 frames so a reveal that fails to come ends in a failed
        // assertion, not a hang. An ASSERT inside a helper leaves just the helper; the calling
        // test goes on after it.
        for (int i = 0; i < 300 && !GameScreenHandler::IsGameSceneRevealed; ++i) Frames(1);
        ASSERT_TRUE(GameScreenHandler::IsGameSceneRevealed);
    }
    // Looks up an object by root name or by a path below a root. For "Stage/SkyPopGame" the root
    // "Stage" gives the prefix "Stage/", and the remaining "SkyPopGame" is searched under it. The
    // slash in the prefix stops a root from matching a longer name that merely starts the same.
    // Returns null when nothing fits.
    SceneObject* Find(const std::string& path) {
        for (auto& r : E().scenes().ActiveScene()->roots()) {
            if (r->name == path) return r.get();
            const std::string prefix = r->name + "/";
            if (path.rfind(prefix, 0) == 0)
                if (Transform* t = r->transform().Find(path.substr(prefix.size()))) return &t->gameObject();
        }
        return nullptr;
    }
    int CountRoots(const std::string& name) {
        int n = 0;
        // Each comparison adds 0 or 1. An object already marked for destruction may still be in
        // the root list, so it is left out of the count.
        for (auto& r : E().scenes().ActiveScene()->roots()) n += r->name == name && !r->IsDestroyRequested();
        return n;
    }
    // Searches from the newest event back, so a repeated event yields its latest report. The
    // result points into the recorded list itself and is null when no such event was sent.
    const AnalyticsEvent* LastEvent(const std::string& name) {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    // The press and the release get a frame of their own, so the input is seen as a touch that
    // began and then ended. Positions are screen pixels: {640, 360} is the middle of the 1280 x
    // 720 screen.
    void Tap(Vec2 p) {
        Input().Push({RawTouchKind::Down, 0, p});
        Frames(1);
        Input().Push({RawTouchKind::Up, 0, p});
        Frames(1);
    }
    // Counts error lines containing the text since the log was last cleared; the same text at
    // another level doesn't count.
    int CountErrors(const std::string& needle) const {
        int n = 0;
        for (auto& l : logs) n += l.level == LogLevel::Error && l.text.find(needle) != std::string::npos;
        return n;
    }
    // Counting consumes the whole list, including starts of other clips. A second call sees just
    // what began after the first.
    int CountStarts(const std::string& clipPart) {
        int n = 0;
        for (auto& s : E().Module<AudioSystem>().TakeStarts()) n += s.clipName.find(clipPart) != std::string::npos;
        return n;
    }
};

}  // namespace

TEST_F(GameScreenTest, AVisitPlacesTheCategoryTemplateOnTheStageThenRevealsAndStartsTheGame) {
    // What a mini-game manager sees when it is told to start.
    int reveals = 0;
    // These start at the opposite of what is expected later, so a handler that didn't run can't
    // pass the checks by accident.
    size_t stageChildrenAtReveal = 0;
    bool touchFreeAtReveal = false;
    bool revealedFlagAtReveal = true;
    GameScreenHandler::OnSceneReveal += [&] {
        ++reveals;
        stageChildrenAtReveal = Find("Stage")->children().size();
        // IsTouchEnabled() reads true while touch is being held back, in spite of its name. The
        // negation therefore means that the child can already touch the screen.
        touchFreeAtReveal = !Facade().IsTouchEnabled();
        revealedFlagAtReveal = GameScreenHandler::IsGameSceneRevealed;
    };

    PressCategory("Sky Pop");
    // Waits for the scene to become active, which comes before the reveal. Stopping here lets the
    // test see the state in between: the screen exists, but no game has been told to start.
    for (int i = 0; i < 300 && ActiveIndex() != static_cast<int>(GameScenes::GameScene); ++i) Frames(1);
    ASSERT_EQ(ActiveIndex(), static_cast<int>(GameScenes::GameScene));
    ASSERT_NE(GameScreenHandler::Instance, nullptr);
    EXPECT_TRUE(SelectionScreenHandler::LoadingFromGameScreen);
    EXPECT_EQ(reveals, 0);

    RunUntilRevealed();
    EXPECT_EQ(reveals, 1);
    EXPECT_EQ(stageChildrenAtReveal, 1u);  // the template was in place before the game heard anything
    EXPECT_TRUE(touchFreeAtReveal);        // and the transition had opened
    EXPECT_FALSE(revealedFlagAtReveal);    // the flag follows the event
    EXPECT_TRUE(Logged("Loading asset: Assets/GamePrefabs/Sky Pop.template.json"));  // the name keeps its space

    // The template keeps its own local placement under the stage.
    SceneObject* game = Find("Stage/SkyPopGame");
    ASSERT_NE(game, nullptr);
    // The template is authored at {1, 2, 0} with scale {2, 2, 1}. Being parented to the stage must
    // leave these local values alone, or each game would lose its own layout.
    EXPECT_EQ(game->transform().localPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(game->transform().localScale(), (Vec3{2, 2, 1}));
    EXPECT_NE(Find("Stage/SkyPopGame/Balloon"), nullptr);

    // The choice is reported once, with the spaces taken out.
    const AnalyticsEvent* clicked = LastEvent("games_clicked");
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(clicked->params, (std::vector<std::pair<std::string, std::string>>{{"game_name", "SkyPop"}}));

    // The play field is what the camera shows of a 1280 x 720 screen.
    const GameScreenHandler& screen = *GameScreenHandler::Instance;
    // The camera's orthographic size of 5.76 is half the visible height, which gives the vertical
    // bounds. Half the width is 5.76 * 1280 / 720 = 10.24, centred on the camera at x = 0.
    EXPECT_NEAR(screen.XMin(), -10.24f, 1e-3);
    EXPECT_NEAR(screen.XMax(), 10.24f, 1e-3);
    EXPECT_NEAR(screen.YMin(), -5.76f, 1e-3);
    EXPECT_NEAR(screen.YMax(), 5.76f, 1e-3);

    // The facade's home track stands still: the game's own music comes from the SoundManager.
    EXPECT_FALSE(Facade().gameObject().GetComponent<AudioSource>()->isPlaying());

    // A manager that subscribes after the reveal hears nothing more.
    int late = 0;
    // The event isn't replayed for late subscribers, so a game has to subscribe before the reveal
    // or read the flag instead.
    GameScreenHandler::OnSceneReveal += [&] { ++late; };
    RunFor(1.0);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(reveals, 1);
}

TEST_F(GameScreenTest, TheBackButtonStopsEverythingReportsTheLengthAndOpensTheSelectionView) {
    PressCategory("Sky Pop");
    RunUntilRevealed();
    GameScreenHandler& screen = *GameScreenHandler::Instance;

    // A tween and a routine of the visit, both still running when the child leaves.
    SceneObject* balloon = Find("Stage/SkyPopGame/Balloon");
    ASSERT_NE(balloon, nullptr);
    // A hundred seconds is far longer than the visit, so the tween is certain to be under way when
    // the back button is pressed.
    DoMove(balloon->transform(), {0, 50, 0}, 100);
    int ticks = 0;
    // The counter is passed as a parameter, not captured. A coroutine copies its parameters into
    // its own frame, while captures stay in the lambda object, which is gone once this statement
    // ends and would leave the routine with a dangling reference.
    screen.StartRoutine([](int* t) -> Routine {
        for (;;) {
            ++*t;
            co_await NextFrame();
        }
    }(&ticks));

    bool firstAndStillRevealed = false;
    // Listeners are called first on a back press: the revealed flag is still up and the length has
    // not been reported. A game can therefore still clean up as part of a running visit.
    GameScreenHandler::GameScreenBackButtonClick += [&] {
        firstAndStillRevealed = GameScreenHandler::IsGameSceneRevealed && LastEvent("game_length") == nullptr;
    };
    // 44 seconds falls well inside the 30 to 60 bucket, so the few extra frames around the reveal
    // and the tap can't move it into another one.
    RunFor(44.0, 0.1);
    E().Module<AudioSystem>().TakeStarts();

    Tap({640, 360});  // the back button sits at the screen's centre in this scene
    EXPECT_TRUE(firstAndStillRevealed);
    EXPECT_FALSE(GameScreenHandler::IsGameSceneRevealed);
    EXPECT_FALSE(GameConstants::isShowHomeScreen);
    EXPECT_EQ(CountStarts("button_click"), 1);

    const AnalyticsEvent* length = LastEvent("game_length");
    ASSERT_NE(length, nullptr);
    // For the length the bucket is part of the parameter's key, "sec_" plus "30_60", and the
    // game's name is the value. In games_clicked the name is a value too, but under a fixed key.
    EXPECT_EQ(length->params, (std::vector<std::pair<std::string, std::string>>{{"sec_30_60", "SkyPop"}}));

    // Tweens stand where they were, the screen's routines are over.
    const Vec3 stoppedAt = balloon->transform().position();
    // Both values are read after the tap's last frame. Five more frames would move the balloon and
    // raise the counter if the tween or the routine were still alive.
    const int ticksAtPress = ticks;
    Frames(5);
    EXPECT_EQ(balloon->transform().position(), stoppedAt);
    EXPECT_EQ(ticks, ticksAtPress);

    // A second press while the transition closes changes nothing.
    screen.OnBackButtonClick();
    int lengths = 0;
    for (auto& e : events) lengths += e.name == "game_length";
    EXPECT_EQ(lengths, 1);

    // Back on the selection scene, which reveals itself; the game screen is gone.
    EXPECT_TRUE(Facade().gameObject().GetComponent<SceneHandler>()->GetIsShowAd());
    for (int i = 0; i < 300 && ActiveIndex() != static_cast<int>(GameScenes::SelectionScene); ++i) Frames(1);
    EXPECT_EQ(ActiveIndex(), static_cast<int>(GameScenes::SelectionScene));
    EXPECT_EQ(GameScreenHandler::Instance, nullptr);
    // The grid's first-time scroll demonstration holds the touch for a while, longer with more games.
    for (int i = 0; i < 20 * 60 && Facade().IsTouchEnabled(); ++i) Frames(1);
    EXPECT_FALSE(Facade().IsTouchEnabled());
}

TEST_F(GameScreenTest, TheLengthBucketPutsEachBoundIntoTheLowerBucket) {
    // The bounds are 30, 60 and 120, and a bound belongs to the bucket below it: 30 gives "0_30"
    // while 30.5 gives "30_60". Above 120 there is a single open bucket.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0_30"},       {30, "0_30"},     {30.5, "30_60"},  {60, "30_60"},
        {60.01, "60_120"}, {120, "60_120"},  {120.01, "120_above"}, {125, "120_above"},
    };
    for (const auto& [seconds, bucket] : cases) EXPECT_EQ(GameScreenHandler::GameLengthBucket(seconds), bucket) << seconds;
}

TEST_F(GameScreenTest, AGameWithoutATemplateStillRevealsAndCanBeLeft) {
    int reveals = 0;
    GameScreenHandler::OnSceneReveal += [&] { ++reveals; };
    PressCategory("No Such Game");
    RunUntilRevealed();
    EXPECT_EQ(reveals, 1);
    // The missing template is reported as one error and the visit goes on. Without that the child
    // would be stuck behind a closed transition with no back button to press.
    EXPECT_EQ(CountErrors("/No Such Game.template.json"), 1);
    EXPECT_TRUE(Find("Stage")->children().empty());
    EXPECT_FALSE(Facade().IsTouchEnabled());

    Tap({640, 360});
    const AnalyticsEvent* length = LastEvent("game_length");
    ASSERT_NE(length, nullptr);
    // Leaving at once falls into the lowest bucket, and "No Such Game" loses both its spaces, just
    // as a name with a template does.
    EXPECT_EQ(length->params, (std::vector<std::pair<std::string, std::string>>{{"sec_0_30", "NoSuchGame"}}));
    for (int i = 0; i < 300 && ActiveIndex() != static_cast<int>(GameScenes::SelectionScene); ++i) Frames(1);
    EXPECT_EQ(ActiveIndex(), static_cast<int>(GameScenes::SelectionScene));
}

TEST_F(GameScreenTest, StarsConfettiAndTheCompletionEffectAppearWhereAskedAndGoInTime) {
    PressCategory("Sky Pop");
    RunUntilRevealed();
    const GameScreenHandler& screen = *GameScreenHandler::Instance;

    // The stars are placed during the call itself, so they are counted before a frame runs. Their
    // spots vary, so the test checks that they lie inside the play field and not where exactly.
    GameScreenHandler::VictoryAnim();
    int stars = 0;
    for (auto& r : E().scenes().ActiveScene()->roots()) {
        if (r->name != "Star") continue;
        ++stars;
        const Vec3 p = r->transform().position();
        EXPECT_GE(p.x, screen.XMin());
        EXPECT_LE(p.x, screen.XMax());
        EXPECT_GE(p.y, screen.YMin());
        EXPECT_LE(p.y, screen.YMax());
        EXPECT_EQ(p.z, -2);
    }
    EXPECT_EQ(stars, 20);

    GameScreenHandler::VictoryConfetti();
    // The second argument is the effect's lifetime in seconds. It is still there after 1.9 seconds
    // and gone after 2.1.
    GameScreenHandler::CompletionEffect({1, -1, -2}, 2);
    Frames(1);
    ASSERT_EQ(CountRoots("Confetti"), 1);
    // The confetti starts at the middle of the play field's top edge: x is 0 and y is YMax, 5.76.
    EXPECT_EQ(Find("Confetti")->transform().position(), (Vec3{0, 5.76f, -2}));
    EXPECT_EQ(Find("Done")->transform().position(), (Vec3{1, -1, -2}));
    RunFor(1.9);
    EXPECT_EQ(CountRoots("Done"), 1);
    RunFor(0.2);
    EXPECT_EQ(CountRoots("Done"), 0);
    // By now about 9.7 seconds have passed since the confetti went up and it is still there. The
    // next 0.4 seconds take it past ten, and it is gone.
    RunFor(7.6);
    EXPECT_EQ(CountRoots("Confetti"), 1);
    RunFor(0.4);
    EXPECT_EQ(CountRoots("Confetti"), 0);
    EXPECT_EQ(CountRoots("Star"), 20);  // how long a star lives is its template's business
}

TEST_F(GameScreenTest, TheVisitsSoundsComeFromTheirListsAndTheMusicPlaysThroughTheSoundManager) {
    PressCategory("Sky Pop");
    RunUntilRevealed();
    GameScreenHandler& screen = *GameScreenHandler::Instance;
    ASSERT_TRUE(screen.randomPopAudioClip);
    ASSERT_TRUE(screen.randomVictoryAudioClip);
    // The getters hand back the clip drawn when the screen woke. They don't draw again, so one
    // visit keeps one pop sound and one victory sound.
    EXPECT_EQ(screen.GetChoosenRandomPopAudio(), screen.randomPopAudioClip);
    EXPECT_EQ(screen.GetChoosenRandomVictoryAudio(), screen.randomVictoryAudioClip);
    EXPECT_NE(screen.randomPopAudioClip->Name().find("pop_"), std::string::npos);
    EXPECT_NE(screen.randomVictoryAudioClip->Name().find("victory_"), std::string::npos);

    // Every track can come up, and each play is a looping start of one of them.
    E().Module<AudioSystem>().TakeStarts();
    std::set<std::string> heard;
    // With three equally likely tracks, the chance that 40 plays miss one of them is about 3 *
    // (2/3)^40, under one in a million. The starts are taken after every play, so each one is
    // checked for looping.
    for (int i = 0; i < 40; ++i) {
        screen.PlayRandomBGMusic();
        Frames(1);
        for (auto& s : E().Module<AudioSystem>().TakeStarts()) {
            EXPECT_TRUE(s.loop) << s.clipName;
            heard.insert(s.clipName);
        }
    }
    EXPECT_EQ(heard.size(), 3u);
    for (const std::string& name : heard) EXPECT_NE(name.find("game_"), std::string::npos) << name;
}

TEST_F(GameScreenTest, EveryEntryOfTheSoundListsCanBeChosenAndEmptyListsChooseNothing) {
    auto clip = [](const std::string& name) { return AudioClip::FromSamples(name, {0, 0}); };
    // Screens made in code: fields are set before they wake, as a scene does.
    auto make = [&](std::vector<std::shared_ptr<AudioClip>> pops, std::vector<std::shared_ptr<AudioClip>> wins) {
        // A component added outside such a block would wake before its lists were filled and would
        // find them empty. Waking waits for EndConstruction, and the clips are drawn then, which
        // is why callers can read them straight after make returns.
        E().BeginConstruction();
        SceneObject* o = Make("Screen");
        auto* s = o->AddComponent<GameScreenHandler>();
        s->popSoundArray = std::move(pops);
        s->victorySoundArray = std::move(wins);
        E().EndConstruction();
        return s;
    };
    std::set<std::string> pops, wins;
    // Each screen draws once, so many are needed to see every entry. With even draws, missing one
    // of three clips in 60 tries has a chance of about 3 * (2/3)^60, practically zero.
    for (int i = 0; i < 60; ++i) {
        GameScreenHandler* s = make({clip("p0"), clip("p1"), clip("p2")}, {clip("v0"), clip("v1")});
        pops.insert(s->randomPopAudioClip->Name());
        wins.insert(s->randomVictoryAudioClip->Name());
        E().Destroy(&s->gameObject());
    }
    EXPECT_EQ(pops, (std::set<std::string>{"p0", "p1", "p2"}));
    EXPECT_EQ(wins, (std::set<std::string>{"v0", "v1"}));

    // Clearing the log lets the exact counts below cover this one screen. The two sound lists are
    // reported while it wakes, the music list when a track is asked for.
    logs.clear();
    GameScreenHandler* empty = make({}, {});
    EXPECT_EQ(empty->randomPopAudioClip, nullptr);
    EXPECT_EQ(empty->randomVictoryAudioClip, nullptr);
    empty->PlayRandomBGMusic();
    EXPECT_EQ(CountErrors("popSoundArray is empty"), 1);
    EXPECT_EQ(CountErrors("victorySoundArray is empty"), 1);
    EXPECT_EQ(CountErrors("bgMusicArray is empty"), 1);
    // No templates set: the effects say so and place nothing.
    GameScreenHandler::VictoryAnim();
    EXPECT_EQ(CountErrors("no star template set"), 1);
    E().Destroy(&empty->gameObject());
    // Destruction takes effect as the frame runs, and after it the static Instance is null.
    Frames(1);

    // Once the screen is gone nobody reaches it; the effects only say so.
    EXPECT_EQ(GameScreenHandler::Instance, nullptr);
    GameScreenHandler::VictoryAnim();
    GameScreenHandler::SpawnStar({0, 0, 0});
    GameScreenHandler::VictoryConfetti();
    GameScreenHandler::CompletionEffect({0, 0, 0}, 1);
    // One error for each of the four calls: the static effects look the screen up through Instance
    // and return when there is none.
    EXPECT_EQ(CountErrors("no game screen for"), 4);
}

TEST_F(GameScreenTest, TouchNotificationsAndLookAndFeelSwitchesReachTheirTargets) {
    PressCategory("Sky Pop");
    RunUntilRevealed();
    GameScreenHandler& screen = *GameScreenHandler::Instance;

    // Raised only to whoever listens; nobody listening is fine too.
    GameScreenHandler::TouchedMethod();
    GameScreenHandler::TouchAudioEndsMethod();
    int touched = 0, audioEnds = 0;
    GameScreenHandler::OnTouched += [&] { ++touched; };
    GameScreenHandler::OnTouchAudioEnds += [&] { ++audioEnds; };
    GameScreenHandler::TouchedMethod();
    GameScreenHandler::TouchAudioEndsMethod();
    GameScreenHandler::TouchAudioEndsMethod();
    // The calls made before anyone listened are not stored up for later, so each counter shows
    // just the calls after its subscription.
    EXPECT_EQ(touched, 1);
    EXPECT_EQ(audioEnds, 2);

    EXPECT_FALSE(Input().multiTouchEnabled);  // the facade turned it off at start
    screen.EnableMultiTouch();
    EXPECT_TRUE(Input().multiTouchEnabled);

    // A static call that reaches the button through the current screen, so games need no reference
    // to it. It switches the object itself off, not just its picture.
    GameScreenHandler::HideBackButton();
    EXPECT_FALSE(Find("GameCanvas/BackButton")->activeSelf());
    GameScreenHandler::ShowBackButton();
    EXPECT_TRUE(Find("GameCanvas/BackButton")->activeSelf());

    // Switches every object listed in toDisableWhileScreenshot, here the top bar and the back
    // button, so that a screenshot shows the game alone.
    screen.Enable_UI(false);
    EXPECT_FALSE(Find("GameCanvas/TopBar")->activeSelf());
    EXPECT_FALSE(Find("GameCanvas/BackButton")->activeSelf());
    screen.Enable_UI(true);
    EXPECT_TRUE(Find("GameCanvas/TopBar")->activeSelf());
    EXPECT_TRUE(Find("GameCanvas/BackButton")->activeSelf());

    const Color pink{1, 0.5f, 0.7f, 1};
    screen.SetBgColor(pink);
    // The background isn't an object of the scene but the main camera's clear colour. The panel
    // colour goes to the Image that the scene links as _upperPanelImage.
    EXPECT_EQ(Camera::main()->backgroundColor, pink);
    screen.SetUpperPanelColor(pink);
    EXPECT_EQ(Find("GameCanvas/TopBar")->GetComponent<Image>()->GetColor(), pink);
}

}  // namespace game_screen_test
