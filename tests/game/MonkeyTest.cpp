// A child let loose on the app: random taps and drags over the whole flow for half an hour of
// virtual time, with several seeds. Nothing may crash, and the scene must not pile up objects.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include <vector>

#include "RandomPlay.h"
#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/PluginManager.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"

namespace monkey_test {

using namespace engine;

namespace {

class MonkeyTest : public TestWorld, public ::testing::WithParamInterface<uint32_t> {};

// Virtual seconds per seed (half an hour in the plain build), in frames of 1/30 s (the app runs the
// same at any frame rate).
constexpr double kPlaySeconds = randomplay::kSeconds;
constexpr double kFrame = 1.0 / 30.0;
// Ten times a run (every three minutes of the half hour) a grown-up opens the parent side (the gate
// keeps random taps out of it): the settings panel, the home screen or the more-apps screen, for the
// monkey to tap on.
constexpr long kParentEvery = static_cast<long>(kPlaySeconds / 10 / kFrame);

}  // namespace

TEST_P(MonkeyTest, RandomTapsAndDragsNeverCrashAndKeepTheSceneBounded) {
    ASSERT_TRUE(app::SetUpContent(E()));
    E().Module<ColliderRaycaster>();
    E().scenes().LoadSceneAsync(0);
    Random monkey(GetParam());
    const auto randomPoint = [&] {
        return Vec2{monkey.Range(0.0f, static_cast<float>(Screen::width)),
                    monkey.Range(0.0f, static_cast<float>(Screen::height))};
    };
    size_t peakObjects = 0;
    int scenesSeen = 0, lastScene = -1;
    std::set<int> scenes;
    const long frames = static_cast<long>(kPlaySeconds / kFrame);
    for (long f = 0; f < frames; ++f) {
        // Roughly two touches a second: mostly taps, sometimes a drag across the screen.
        if (monkey.Range(0, 15) == 0) {
            const Vec2 p = randomPoint();
            Input().Push({RawTouchKind::Down, 0, p});
            E().Step(kFrame);
            if (monkey.Range(0, 4) == 0) {
                const Vec2 to = randomPoint();
                for (int i = 1; i <= 6; ++i) {
                    Input().Push({RawTouchKind::Move, 0, Vec2::Lerp(p, to, i / 6.0f)});
                    E().Step(kFrame);
                }
                Input().Push({RawTouchKind::Up, 0, to});
            } else {
                Input().Push({RawTouchKind::Up, 0, p});
            }
        }
        if (f > 0 && f % kParentEvery == 0 && PluginManager::Instance) {
            switch ((f / kParentEvery) % 3) {
                case 0: PluginManager::Instance->ShowSettings(); break;
                case 1: PluginManager::Instance->SwitchScene(GameScenes::HomeScene); break;
                default: PluginManager::Instance->SwitchScene(GameScenes::MoreAppsScene); break;
            }
        }
        E().Step(kFrame);
        peakObjects = std::max(peakObjects, E().LiveObjectCount());
        if (Scene* s = E().scenes().ActiveScene(); s && s->buildIndex() != lastScene) {
            lastScene = s->buildIndex();
            scenes.insert(lastScene);
            ++scenesSeen;
        }
    }
    ASSERT_NE(PluginManager::Instance, nullptr);
    EXPECT_GE(scenesSeen, 2);  // it got past the splash
    EXPECT_TRUE(scenes.count(static_cast<int>(GameScenes::HomeScene)));
    EXPECT_TRUE(scenes.count(static_cast<int>(GameScenes::MoreAppsScene)));
    EXPECT_LT(peakObjects, 3000u) << "live objects kept growing";
    RecordProperty("peakObjects", static_cast<int>(peakObjects));
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::ValuesIn(randomplay::kAllSeeds ? std::vector<unsigned>{1u, 2u, 3u} : std::vector<unsigned>{1u}));

}  // namespace monkey_test
