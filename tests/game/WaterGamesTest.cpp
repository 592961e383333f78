// The water balloon games in a whole app: each balloon splashes once whatever it lands on, an empty
// rope is filled again even when its balloon burst at once, the hint keeps to hanging balloons, a
// second visit plays with its own manager, and half an hour of random taps and drags ends well.
#include <algorithm>
#include <string>

#include "RandomPlay.h"
#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/GameScenes.h"
#include "app/PluginManager.h"
#include "balloons/games/rolling_balloons/RollingBalloonManager.h"
#include "balloons/games/rolling_balloons/RollingBalloonSplatHandler.h"
#include "balloons/games/water_splat/BalloonSplatHandler.h"
#include "balloons/games/water_splat/BalloonWaterSplatSpawnner.h"
#include "balloons/water/CharacterExpressionScript.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "screens/CategoryManager.h"
#include "screens/GameScreenHandler.h"
#include "screens/SelectionScreenHandler.h"

namespace water_games_test {

using namespace engine;

namespace {

class WaterGamesTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(app::SetUpContent(E()));
        E().Module<ColliderRaycaster>();
        E().scenes().LoadSceneAsync(0);
        RunFor(3.2);
        ASSERT_NE(PluginManager::Instance, nullptr);
    }
    // What a press on the game's tile does, then the wait for the reveal.
    void Open(const std::string& name) {
        CategoryManager::SelectedCategory = name;
        SelectionScreenHandler::cameFromSelectionScreen = true;
        PluginManager::Instance->SwitchSceneAndWait(GameScenes::GameScene, true);
        for (int i = 0; i < 600 && !GameScreenHandler::IsGameSceneRevealed; ++i) Frames(1);
        ASSERT_TRUE(GameScreenHandler::IsGameSceneRevealed);
    }
    void Leave() {
        ASSERT_NE(GameScreenHandler::Instance, nullptr);
        GameScreenHandler::Instance->OnBackButtonClick();
        RunFor(3);
    }
    int ActiveIndex() { return E().scenes().ActiveScene()->buildIndex(); }
    static Collider2D* Tagged(const char* tag) {
        for (Collider2D* c : Physics2D::OverlapBoxAll({0, 0}, {80, 40}))
            if (c->gameObject().CompareTag(tag)) return c;
        return nullptr;
    }
    static BalloonSplatHandler* HangingBalloon(int rope) {
        BalloonWaterSplatSpawnner* spawner = BalloonWaterSplatSpawnner::instance.get();
        if (!spawner || static_cast<size_t>(rope) >= spawner->RopePoints().size()) return nullptr;
        SceneObject* point = spawner->RopePoints()[static_cast<size_t>(rope)].get();
        if (!point || point->transform().childCount() < 2) return nullptr;
        return point->transform().GetChild(1)->gameObject().GetComponent<BalloonSplatHandler>();
    }
};

}  // namespace

TEST_F(WaterGamesTest, AFallingBalloonMeetingTheCharacterAndTheGroundInOneStepSplashesOnce) {
    Open("Water Splat");
    BalloonWaterSplatSpawnner* spawner = BalloonWaterSplatSpawnner::instance.get();
    ASSERT_NE(spawner, nullptr);
    BalloonSplatHandler* balloon = HangingBalloon(1);
    ASSERT_NE(balloon, nullptr);
    Collider2D* character = Tagged("Player");
    Collider2D* ground = Tagged("Ground");
    ASSERT_TRUE(character && ground);
    auto* faces = character->gameObject().GetComponentInChildren<CharacterExpressionScript>(true);
    ASSERT_NE(faces, nullptr);

    balloon->OnTriggerEnter2D(*ground);  // still on its rope: nothing
    EXPECT_EQ(spawner->Splashes(), 0);
    balloon->OnPointerDown(nullptr, {});
    balloon->OnPointerDown(nullptr, {});  // a second touch lets go of nothing more
    balloon->OnTriggerEnter2D(*character);
    balloon->OnTriggerEnter2D(*ground);
    EXPECT_EQ(spawner->Splashes(), 1);
    EXPECT_EQ(faces->FacesPlayed(), 1);
    RunFor(0.6);
    EXPECT_NE(HangingBalloon(1), nullptr) << "one new balloon on the rope";

    Leave();
    Open("Rolling Balloons");
    RollingBalloonManager* manager = RollingBalloonManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    manager->SetBalloonData({0, 2, 0});
    ASSERT_EQ(manager->Splashes(), 0);
    std::vector<RollingBalloonSplatHandler*> made;
    for (auto& root : E().scenes().ActiveScene()->roots()) root->GetComponentsInChildren<RollingBalloonSplatHandler>(made);
    ASSERT_FALSE(made.empty());
    Collider2D* person = Tagged("Player");
    Collider2D* grass = Tagged("Ground");
    ASSERT_TRUE(person && grass);
    made.front()->OnTriggerEnter2D(*person);
    Collision2D landing;
    landing.other = grass;
    made.front()->OnCollisionEnter2D(landing);
    EXPECT_EQ(manager->Splashes(), 1);
}

TEST_F(WaterGamesTest, ARopeWhoseBalloonBurstAtOnceIsFilledAgainAndTheHintSkipsATappedGame) {
    Open("Water Splat");
    BalloonSplatHandler* balloon = HangingBalloon(0);
    ASSERT_NE(balloon, nullptr);
    // Tapped before the hint is due, and gone before the wait for a new balloon is over.
    balloon->OnPointerDown(nullptr, {});
    balloon->PlayPopEffect();
    RunFor(1.5);
    EXPECT_NE(HangingBalloon(0), nullptr) << "the rope stayed empty";
    EXPECT_FALSE(BalloonWaterSplatSpawnner::instance->isTutoPlaying) << "the hint came after the child had tapped";

    // Next visit, no tap: the hint rides on a hanging balloon.
    Leave();
    Open("Water Splat");
    RunFor(1.2);
    BalloonWaterSplatSpawnner* spawner = BalloonWaterSplatSpawnner::instance.get();
    ASSERT_NE(spawner, nullptr);
    EXPECT_TRUE(spawner->isTutoPlaying);
    ASSERT_NE(spawner->fingerTapScript.get(), nullptr);
    EXPECT_NE(spawner->fingerTapScript->transform().parent()->gameObject().GetComponent<BalloonSplatHandler>(), nullptr);
}

class WaterGamesMonkeyTest : public WaterGamesTest, public ::testing::WithParamInterface<const char*> {};

// Random taps and drags over the game for half an hour of virtual time; the back button may take the
// child out, and the monkey comes straight back in.
TEST_P(WaterGamesMonkeyTest, HalfAnHourOfRandomTapsAndDragsNeverCrashesAndKeepsTheSceneBounded) {
    Open(GetParam());
    Random monkey(7);
    const auto randomPoint = [&] {
        return Vec2{monkey.Range(0.0f, static_cast<float>(Screen::width)),
                    monkey.Range(0.0f, static_cast<float>(Screen::height))};
    };
    constexpr double kFrame = 1.0 / 30.0;
    size_t peakObjects = 0;
    int visits = 1;
    for (long f = 0; f < static_cast<long>(randomplay::kSeconds / kFrame); ++f) {
        if (monkey.Range(0, 15) == 0) {
            const Vec2 p = randomPoint();
            Input().Push({RawTouchKind::Down, 0, p});
            E().Step(kFrame);
            const Vec2 to = monkey.Range(0, 4) == 0 ? randomPoint() : p;
            for (int i = 1; i <= 6 && to != p; ++i) {
                Input().Push({RawTouchKind::Move, 0, Vec2::Lerp(p, to, i / 6.0f)});
                E().Step(kFrame);
            }
            Input().Push({RawTouchKind::Up, 0, to});
        }
        E().Step(kFrame);
        peakObjects = std::max(peakObjects, E().LiveObjectCount());
        if (ActiveIndex() == static_cast<int>(GameScenes::SelectionScene)) {
            RunFor(2.5);  // the way back opens
            Open(GetParam());
            ++visits;
        }
    }
    EXPECT_LT(peakObjects, 3000u) << "live objects kept growing";
    RecordProperty("peakObjects", static_cast<int>(peakObjects));
    RecordProperty("visits", visits);
}

INSTANTIATE_TEST_SUITE_P(Games, WaterGamesMonkeyTest, ::testing::Values("Water Splat", "Rolling Balloons"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == 'W' ? "WaterSplat" : "RollingBalloons");
                         });

}  // namespace water_games_test
