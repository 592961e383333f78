// Scene switches behind the transition: the touch blocker, the fixed waits, the reveal and its
// events, the switch without transition, a switch to a build index without a scene, and the loading
// transition that changes no scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AppServices.h"
#include "app/AppSetup.h"
#include "app/GameScenes.h"
#include "app/LoadingSceneHandler.h"
#include "app/Log.h"
#include "app/SceneEvent.h"
#include "app/SceneHandler.h"
#include "app/SceneTransitionAnimHandler.h"
#include "app/SceneTransitionEventHandler.h"
#include "app/TouchBlockHandler.h"
#include "engine/anim/Animator.h"
#include "engine/content/Catalog.h"

namespace scene_switch_test {

using namespace engine;

namespace {

// One simulated frame at 60 per second; TimeWhen steps by it, so measured times are frame-grained.
constexpr double kFrame = 1.0 / 60.0;
// About 0.042 s. Duration checks use it as the upper tolerance, while "not too early" checks on
// the load and the close allow no slack at all.
constexpr double kSlack = 2.5 * kFrame;  // waits resume on the first frame at or after their time

AnimationEvent Ev(float time, std::string function) {
    AnimationEvent e;
    e.time = time;
    e.function = std::move(function);
    return e;
}

AnimatorState State(std::string name, float length, std::vector<AnimationEvent> events) {
    AnimatorState s;
    s.name = std::move(name);
    // Reads the member, since the parameter was moved from on the line before. The clip therefore
    // carries the same name as its state.
    s.clip.name = s.name;
    s.clip.length = length;
    s.clip.events = std::move(events);
    return s;
}

// The app object as the start-up scene holds it: scene handler, touch blocker with its panel, and
// a transition whose close reports through animation events, as its content must.
class SceneSwitchTest : public TestWorld {
protected:
    // Builds the whole chain in dependency order: logging, build list and scene builder first,
    // then the app object whose handler, blocker and transition are wired to each other, then the
    // global services. The closing frame lets the components start before a test acts.
    void SetUp() override {
        TestWorld::SetUp();
        Log::IsEnabled = [] { return true; };
        // The position in this list is the build index that the switches take. Index 1 is
        // therefore Selection and index 2 is Game, which the GameScenes values cast to int must
        // match.
        E().scenes().SetBuildList({"scenes/Startup.scene.json", "scenes/Selection.scene.json", "scenes/Game.scene.json"});
        // Stands in for reading scene files: it notes the game time of each load and puts one
        // object into the scene. The size of loadedAt thus tells how many loads happened, and its
        // entries when.
        E().scenes().SetSceneBuilder([this](Engine& e, Scene& s) {
            loadedAt.push_back(e.time().time);
            e.CreateObject(s.name() + " content");
            return true;
        });

        SceneObject* app = Make("App");
        blocker = app->AddComponent<TouchBlockHandler>();
        blocker->touchBlockPanel = Make("TouchBlockPanel", app);
        transition = Make("Transition", app);
        animator = transition->AddComponent<Animator>();
        // Order counts here: a later test replaces the entry at index 1, which has to remain the
        // close state. The close reports completion at its very end, at closeLength, and that is
        // what a waiting reveal depends on.
        animator->controller = {
            // The resting state reports completion, so a reveal with no close before it proceeds.
            State("Idle", 0.1f, {Ev(0, "OnLoadingAnimationComplete")}),
            State("Close", closeLength,
                  {Ev(0, "OnLoadingAnimationStart"), Ev(0, "DisableTouch"), Ev(closeLength, "OnLoadingAnimationComplete")}),
            State("Reveal", 0.3f, {}),
        };
        transition->AddComponent<SceneTransitionEventHandler>();
        transition->AddComponent<SceneTransitionAnimHandler>();
        handler = app->AddComponent<SceneHandler>();
        handler->transitionObj = transition;
        handler->transitionAnimator = animator;
        handler->closeAnimLabel = "Close";
        handler->revealAnimLabel = "Reveal";
        // The app object runs the switch, so it has to outlive the scene being replaced, along
        // with the blocker and the transition below it.
        E().KeepAcrossScenes(app);
        AppServices::touchBlocker = blocker;
        AppServices::sceneHandler = handler;
        Frames(1);
    }

    // IsTouchEnabled() is true while the blocker is up: the tests see it true right after a switch
    // starts and false once the reveal is over. No negation belongs here.
    bool Blocked() const { return blocker->IsTouchEnabled(); }
    // Compares the state's name only, so it can still be true after the 0.3 s reveal clip has run
    // out, as long as no other state was entered.
    bool Revealing() const { return animator->CurrentState() == "Reveal"; }
    std::string ActiveScene() { return E().scenes().ActiveScene() ? E().scenes().ActiveScene()->name() : ""; }
    // Steps single frames until `done` holds; the game time then, or -1 after `limit` seconds.
    double TimeWhen(const std::function<bool()>& done, double limit = 5) {
        const double end = E().time().time + limit;
        // The condition is tested before any step, so one that already holds returns the current
        // time without advancing the game.
        while (!done()) {
            if (E().time().time > end) return -1;
            E().Step(kFrame);
        }
        return E().time().time;
    }

    // SetUp copies this into the close state. Changing it in a test body has no effect on the
    // animator unless that state is rebuilt too.
    float closeLength = 0.3f;
    TouchBlockHandler* blocker = nullptr;
    SceneObject* transition = nullptr;
    Animator* animator = nullptr;
    SceneHandler* handler = nullptr;
    std::vector<double> loadedAt;
};

}  // namespace

TEST_F(SceneSwitchTest, SwitchBlocksAtOnceLoadsAfterTheCloseAndRevealsByItself) {
    EXPECT_FALSE(Blocked());  // lowered on the blocker's first frame
    const double start = E().time().time;
    handler->SwitchScene(static_cast<int>(GameScenes::GameScene));
    EXPECT_TRUE(Blocked());
    EXPECT_TRUE(transition->activeSelf());

    // One wait covers both the load and the start of the reveal, so loadedAt can be checked right
    // after it: exactly one load must have happened by then.
    const double revealAt = TimeWhen([&] { return Revealing(); });
    ASSERT_EQ(loadedAt.size(), 1u);
    EXPECT_GE(loadedAt[0] - start, SceneHandler::TRANSITION_DURATION);
    EXPECT_LE(loadedAt[0] - start, SceneHandler::TRANSITION_DURATION + kSlack);
    EXPECT_EQ(ActiveScene(), "Game");
    EXPECT_TRUE(Logged("Plugin Manager: Scene Loaded."));
    ASSERT_GT(revealAt, 0);
    EXPECT_TRUE(Blocked());  // still closed while the reveal runs

    // Touch comes back a full TRANSITION_DURATION after the reveal begins, a fixed wait that is
    // not tied to the length of the reveal clip.
    const double freeAt = TimeWhen([&] { return !Blocked(); });
    EXPECT_NEAR(freeAt - revealAt, SceneHandler::TRANSITION_DURATION, kSlack);
    EXPECT_FALSE(Logged("has this method"));  // every animation event found its target
}

TEST_F(SceneSwitchTest, SwitchAndWaitStaysClosedUntilRevealAndEndsAfterTouchIsFree) {
    handler->SwitchSceneAndWait(static_cast<int>(GameScenes::GameScene));
    // Long enough for the load to finish, so a reveal that started by itself would show up in the
    // checks below.
    RunFor(2);
    EXPECT_EQ(ActiveScene(), "Game");
    EXPECT_TRUE(Blocked());
    EXPECT_FALSE(Revealing());

    // The callback is attached only after RevealScene returns, so OnEnd must be raised in a later
    // frame, not inside the call.
    std::shared_ptr<SceneEvent> reveal = handler->RevealScene();
    int ends = 0;
    // Starts as true so that only a callback that ran with touch already free can turn it false.
    // Sampling inside the callback proves the order: unblock first, then OnEnd.
    bool blockedAtEnd = true;
    reveal->OnEnd += [&] {
        ++ends;
        blockedAtEnd = Blocked();
    };
    const double start = E().time().time;
    const double endAt = TimeWhen([&] { return ends > 0; });
    EXPECT_NEAR(endAt - start, SceneHandler::TRANSITION_DURATION, kSlack);
    EXPECT_FALSE(blockedAtEnd);
    // Runs on for a second to catch an end event raised twice.
    RunFor(1);
    EXPECT_EQ(ends, 1);
}

TEST_F(SceneSwitchTest, RevealAskedForDuringTheCloseWaitsForItsLastFrame) {
    closeLength = 1.0f;
    // Rebuilds the close state because SetUp made it with 0.3 s. With 1.0 s, a reveal asked for at
    // 0.6 s must still start between 1.0 and about 1.042 s after the switch.
    animator->controller[1] = State("Close", closeLength,
                                    {Ev(0, "OnLoadingAnimationStart"), Ev(closeLength, "OnLoadingAnimationComplete")});
    // Asked for in the very frame of the switch, and half-way through the close.
    for (const double askAfter : {0.0, 0.6}) {
        SCOPED_TRACE(askAfter);
        const double start = E().time().time;
        handler->SwitchSceneAndWait(static_cast<int>(GameScenes::SelectionScene));
        if (askAfter > 0) RunFor(askAfter);
        handler->RevealScene();
        const double revealAt = TimeWhen([&] { return Revealing(); });
        EXPECT_GE(revealAt - start, closeLength);
        EXPECT_LE(revealAt - start, closeLength + kSlack);
        // Lets this round finish, so the next one starts with touch free and no switch under way.
        TimeWhen([&] { return !Blocked(); });
        RunFor(0.5);
    }
}

TEST_F(SceneSwitchTest, TheAdvertisingFlagIsConsumedByTheNextSwitchWithOrWithoutAnAdModule) {
    handler->SetIsShowAd(true);
    handler->SwitchScene(static_cast<int>(GameScenes::SelectionScene));
    // TimeWhen gives -1 on timeout, so this asserts that the switch completes although the test
    // has installed no ad callback yet.
    EXPECT_NE(TimeWhen([&] { return !Blocked() && Revealing(); }), -1);
    EXPECT_FALSE(handler->GetIsShowAd());

    int interstitials = 0;
    AppServices::showInterstitialAd = [&] { ++interstitials; };
    handler->SetIsShowAd(true);
    handler->SwitchScene(static_cast<int>(GameScenes::GameScene));
    RunFor(2);
    EXPECT_EQ(interstitials, 1);
    EXPECT_FALSE(handler->GetIsShowAd());
    // The flag is not set again before this switch, so the count must stay at 1.
    handler->SwitchScene(static_cast<int>(GameScenes::SelectionScene));
    RunFor(2);
    EXPECT_EQ(interstitials, 1);
}

TEST_F(SceneSwitchTest, SwitchWithoutLoadingScreenShowsNoTransitionAndNoReveal) {
    // Turned off beforehand, so the check at the end can tell that the switch never activated it.
    transition->SetActive(false);
    handler->SwitchSceneWithoutLoadingScreen(static_cast<int>(GameScenes::SelectionScene));
    EXPECT_TRUE(Blocked());
    const double freeAt = TimeWhen([&] { return !Blocked(); });
    ASSERT_EQ(loadedAt.size(), 1u);
    // Touch is freed within about 2.5 frames of the load, as there is no reveal to wait for.
    EXPECT_LE(freeAt - loadedAt[0], kSlack);
    EXPECT_EQ(ActiveScene(), "Selection");
    EXPECT_TRUE(Logged("Plugin Manager: Scene Loaded."));
    RunFor(1);
    EXPECT_FALSE(transition->activeSelf());
    EXPECT_NE(animator->CurrentState(), "Close");
    EXPECT_FALSE(Revealing());
}

TEST_F(SceneSwitchTest, StopLoadingRightAfterStartWaitsForTheCloseThenEndsHalfASecondAfterTheReveal) {
    auto* loading = Make("Loading")->AddComponent<LoadingSceneHandler>();
    loading->transitionObj = transition;
    loading->closeAnimLabel = "Close";
    loading->revealAnimLabel = "Reveal";
    EXPECT_EQ(LoadingSceneHandler::Instance, loading);

    const double start = E().time().time;
    loading->StartLoading(LoadingTransitionType::FadeTransition);
    EXPECT_TRUE(Logged("FadeTransition"));
    EXPECT_TRUE(Blocked());
    EXPECT_TRUE(loading->startloadingCoroutine.IsRunning());

    int ends = 0;
    bool blockedAtEnd = true;
    // Two subscribers are attached, so a complete end raises the count to 2. The wait below stops
    // as soon as one has run, which means both must be called in the same frame.
    Event<> endCallback;
    endCallback += [&] {
        ++ends;
        blockedAtEnd = Blocked();
    };
    endCallback += [&] { ++ends; };
    // Stopping ends the start coroutine at once, but the reveal still waits for the close. With a
    // 0.3 s close, the reveal begins 0.3 to 0.342 s after the start and the callbacks follow about
    // 0.5 s later.
    loading->StopLoading(endCallback);
    EXPECT_FALSE(loading->startloadingCoroutine.IsRunning());

    const double revealAt = TimeWhen([&] { return Revealing(); });
    EXPECT_GE(revealAt - start, closeLength);
    EXPECT_LE(revealAt - start, closeLength + kSlack);
    EXPECT_EQ(ends, 0);
    const double endAt = TimeWhen([&] { return ends > 0; });
    EXPECT_NEAR(endAt - revealAt, 0.5, kSlack);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(blockedAtEnd);
}

TEST_F(SceneSwitchTest, ABuildIndexWithoutASceneIsRefusedWithOneErrorAndChangesNothing) {
    // Moves to a known scene first, so that "nothing changed" can be checked by name.
    handler->SwitchSceneWithoutLoadingScreen(static_cast<int>(GameScenes::SelectionScene));
    RunFor(0.5);
    ASSERT_EQ(ActiveScene(), "Selection");
    transition->SetActive(false);
    // All three ways of switching are tried with each bad index, because each must refuse it by
    // itself.
    const std::vector<std::function<void(int)>> switches = {
        [&](int i) { handler->SwitchScene(i); },
        [&](int i) { handler->SwitchSceneAndWait(i); },
        [&](int i) { handler->SwitchSceneWithoutLoadingScreen(i); },
    };
    // A gap of the build list (the home scene), past its end, and below its start.
    const std::vector<std::string> build = {"scenes/Startup.scene.json", "scenes/Selection.scene.json",
                                            "scenes/Game.scene.json", "", "", ""};
    E().scenes().SetBuildList(build);
    for (const int index : {static_cast<int>(GameScenes::HomeScene), static_cast<int>(GameScenes::MoreAppsScene), -1}) {
        for (size_t how = 0; how < switches.size(); ++how) {
            SCOPED_TRACE("scene " + std::to_string(index) + ", switch " + std::to_string(how));
            // Cleared for every attempt, so the count of exactly one error belongs to this switch
            // alone.
            logs.clear();
            switches[how](index);
            // Checked before any frame runs: the refusal must come before the blocker is raised,
            // not raise it and lower it later.
            EXPECT_FALSE(Blocked());
            RunFor(2);
            EXPECT_EQ(ActiveScene(), "Selection");
            EXPECT_FALSE(Blocked());
            EXPECT_FALSE(transition->activeSelf());
            EXPECT_NE(animator->CurrentState(), "Close");
            // One line, the switch's own: the engine was never asked for the scene.
            EXPECT_EQ(CountLogged("Scene " + std::to_string(index) + " is not in the build"), 1);
            EXPECT_FALSE(Logged("Scene Loaded."));
        }
    }
    // And the app still switches where it can.
    handler->SwitchScene(static_cast<int>(GameScenes::GameScene));
    EXPECT_NE(TimeWhen([&] { return ActiveScene() == "Game" && !Blocked(); }), -1);
}

namespace {
using AppSceneListTest = TestWorld;
}

TEST_F(AppSceneListTest, EveryScenePutInTheBuildExistsAndTheUnmadeOnesAreGaps) {
    // Installs the app's own build list, in place of the short lists the switch tests use.
    ASSERT_TRUE(app::SetUpContent(E()));
    const SceneManager& scenes = E().scenes();
    for (const int index : {0, static_cast<int>(GameScenes::SelectionScene), static_cast<int>(GameScenes::GameScene),
                            static_cast<int>(GameScenes::HomeScene), static_cast<int>(GameScenes::MoreAppsScene)})
        EXPECT_TRUE(scenes.HasScene(index)) << index;
    for (const int index : {3, 4, static_cast<int>(GameScenes::SubSelectionScene), 7})
        EXPECT_FALSE(scenes.HasScene(index)) << index;
    const Catalog& catalog = E().Module<Catalog>();
    for (const std::string& file : scenes.BuildList()) {
        // An empty entry is a gap that keeps later scenes at their index, so it has no file to
        // resolve.
        if (file.empty()) continue;
        EXPECT_FALSE(catalog.ResolveFile(file).empty()) << file;
    }
    EXPECT_FALSE(Logged("was not found"));
}

}  // namespace scene_switch_test
