// A child let loose on the darts game for half an hour of virtual time, with several seeds: random
// taps and drags, many of them on the dart itself, and back to the grid now and then (the game is
// opened again from there). Nothing may crash, the dart keeps coming back to be thrown, and the
// scene must not pile up objects.
#include <algorithm>
#include <cstdint>

#include <vector>

#include "RandomPlay.h"
#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/PluginManager.h"
#include "balloons/games/darts/DartController.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "screens/CategoryButtons.h"
#include "screens/SelectionScreenHandler.h"

namespace darts_monkey_test {

using namespace engine;

namespace {

class DartsMonkeyTest : public TestWorld, public ::testing::WithParamInterface<uint32_t> {};

constexpr double kPlaySeconds = randomplay::kSeconds;
constexpr double kFrame = 1.0 / 30.0;

DartController* FindDart(Engine& engine) {
    Scene* scene = engine.scenes().ActiveScene();
    if (!scene) return nullptr;
    for (const auto& root : scene->roots())
        if (auto* dart = root->GetComponentInChildren<DartController>()) return dart;
    return nullptr;
}

}  // namespace

TEST_P(DartsMonkeyTest, RandomTapsAndThrowsForHalfAnHourNeverCrashAndKeepTheSceneBounded) {
    ASSERT_TRUE(app::SetUpContent(E()));
    E().Module<ColliderRaycaster>();
    E().scenes().LoadSceneAsync(0);
    Random monkey(GetParam());
    const auto randomPoint = [&] {
        return Vec2{monkey.Range(0.0f, static_cast<float>(Screen::width)),
                    monkey.Range(0.0f, static_cast<float>(Screen::height))};
    };
    size_t peakObjects = 0;
    int throws = 0, visits = 0;
    double onGrid = 0;
    const long frames = static_cast<long>(kPlaySeconds / kFrame);
    for (long f = 0; f < frames; ++f) {
        Scene* scene = E().scenes().ActiveScene();
        const int index = scene ? scene->buildIndex() : -1;
        // On the grid for a while: the child picks darts again.
        onGrid = index == 1 ? onGrid + kFrame : 0;
        if (onGrid > 3 && SelectionScreenHandler::instance) {
            ButtonData darts;
            darts.categoryName = "Darts";
            SelectionScreenHandler::OnCategoryButtonClick(darts);
            ++visits;
            onGrid = -30;
        }
        DartController* dart = index == 2 ? FindDart(E()) : nullptr;
        if (monkey.Range(0, 15) == 0) {
            // Half the touches start on the dart when it is there to be taken.
            Vec2 p = randomPoint();
            if (dart && Camera::main() && monkey.Range(0, 2) == 0) {
                const Vec3 s = Camera::main()->WorldToScreenPoint(dart->transform().position());
                p = {s.x, s.y};
            }
            Input().Push({RawTouchKind::Down, 0, p});
            E().Step(kFrame);
            if (monkey.Range(0, 3) != 0) {
                const Vec2 to = randomPoint();
                for (int i = 1; i <= 6; ++i) {
                    Input().Push({RawTouchKind::Move, 0, Vec2::Lerp(p, to, i / 6.0f)});
                    E().Step(kFrame);
                }
                Input().Push({RawTouchKind::Up, 0, to});
            } else {
                Input().Push({RawTouchKind::Up, 0, p});
            }
            E().Step(kFrame);
            if (DartController* d = FindDart(E()); d && d->isShooted) ++throws;
        }
        E().Step(kFrame);
        peakObjects = std::max(peakObjects, E().LiveObjectCount());
    }
    ASSERT_NE(PluginManager::Instance, nullptr);
    EXPECT_GE(visits, 1);
    EXPECT_GT(throws, static_cast<int>(20 * randomplay::kSeconds / 1800)) << "the dart was hardly ever thrown";
    EXPECT_LT(peakObjects, 3000u) << "live objects kept growing";
    RecordProperty("peakObjects", static_cast<int>(peakObjects));
    RecordProperty("throws", throws);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DartsMonkeyTest, ::testing::ValuesIn(randomplay::kAllSeeds ? std::vector<unsigned>{1u, 2u, 3u} : std::vector<unsigned>{1u}));

}  // namespace darts_monkey_test
