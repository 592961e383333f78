// The started app, from the real content: a second start-up scene's copy of the facade object goes
// and every app-wide instance still points at the first one's modules; a switch to a scene that is
// not in the build is refused and play goes on.
#include <string>

#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/AudioHandler.h"
#include "app/CommonCanvasHandler.h"
#include "app/GameScenes.h"
#include "app/InAppReview.h"
#include "app/LoadingSceneHandler.h"
#include "app/PluginManager.h"
#include "app/SoundManager.h"

namespace startup_reload_test {

using namespace engine;

namespace {

struct Instances {
    PluginManager* facade = PluginManager::Instance;
    CommonCanvasHandler* canvas = CommonCanvasHandler::Instance;
    LoadingSceneHandler* loading = LoadingSceneHandler::Instance;
    AudioHandler* audio = AudioHandler::Instance;
    InAppReview* review = InAppReview::Instance;
    SoundManager* sounds = SoundManager::Instance;
};

using StartupReloadTest = TestWorld;

}  // namespace

TEST_F(StartupReloadTest, ASecondStartUpSceneLeavesEveryAppInstanceWithTheFirst) {
    ASSERT_TRUE(app::SetUpContent(E()));
    E().scenes().LoadSceneAsync(0);
    RunFor(3.2);  // the splash, then the selection scene
    const Instances first;
    ASSERT_NE(first.facade, nullptr);
    ASSERT_NE(first.canvas, nullptr);
    ASSERT_NE(first.loading, nullptr);
    ASSERT_NE(first.audio, nullptr);
    ASSERT_NE(first.review, nullptr);
    ASSERT_NE(first.sounds, nullptr);
    EXPECT_EQ(first.canvas->gameObject().scene(), &E().scenes().KeptScene());

    E().scenes().LoadSceneAsync(0);
    Frames(3);
    const Instances now;
    EXPECT_EQ(now.facade, first.facade);
    EXPECT_EQ(now.canvas, first.canvas);
    EXPECT_EQ(now.loading, first.loading);
    EXPECT_EQ(now.audio, first.audio);
    EXPECT_EQ(now.review, first.review);
    EXPECT_EQ(now.sounds, first.sounds);
    int canvases = 0;
    E().ForEachObject([&](SceneObject& o) { canvases += o.GetComponent<CommonCanvasHandler>() != nullptr; });
    EXPECT_EQ(canvases, 1);

    // The first modules still serve: the loading transition closes and opens again.
    bool ended = false;
    Event<> end;
    end += [&] { ended = true; };
    PluginManager::Instance->ShowLoadingTransition(LoadingTransitionType::DefaultTransition);
    EXPECT_TRUE(PluginManager::Instance->IsTouchEnabled());
    PluginManager::Instance->StopLoadingTransition(end);
    RunFor(2);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(PluginManager::Instance->IsTouchEnabled());
}

TEST_F(StartupReloadTest, TheFacadeRefusesASceneThatIsNotInTheBuildAndTheAppPlaysOn) {
    ASSERT_TRUE(app::SetUpContent(E()));
    E().scenes().LoadSceneAsync(0);
    RunFor(3.2);  // the splash, then the selection scene
    ASSERT_EQ(E().scenes().ActiveScene()->buildIndex(), static_cast<int>(GameScenes::SelectionScene));
    PluginManager::Instance->SwitchSceneAndWait(GameScenes::SubSelectionScene, true);
    RunFor(2);
    EXPECT_EQ(CountLogged("Scene 6 is not in the build"), 1);
    EXPECT_EQ(E().scenes().ActiveScene()->buildIndex(), static_cast<int>(GameScenes::SelectionScene));
    EXPECT_FALSE(PluginManager::Instance->IsTouchEnabled());
}

}  // namespace startup_reload_test
