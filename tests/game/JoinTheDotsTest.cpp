// Join the dots, in the real game scene with the built pictures: a finished balloon asks for the next
// picture once whichever of its pop, its string's detector or its removal comes first; a lifted-away
// touch draws nothing and leaves no probe; a missing picture is reported and the next one comes; and
// the string unrolls with every point laid between the knot and its tip.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "app/AppSetup.h"
#include "app/GameScenes.h"
#include "app/PluginManager.h"
#include "balloons/games/join_the_dots/DotsBalloonTapHandler.h"
#include "balloons/games/join_the_dots/DotsThreadUnroll.h"
#include "balloons/games/join_the_dots/JoinTheDotsManager.h"
#include "balloons/games/join_the_dots/JoinTheDotsObject.h"
#include "balloons/games/join_the_dots/RopeEndConnectTheDots.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "screens/CategoryManager.h"
#include "screens/GameScreenHandler.h"
#include "screens/SelectionScreenHandler.h"

namespace join_the_dots_test {

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class JoinTheDotsTest : public TestWorld {
protected:
    // The game from the grid, up to its first picture waiting for the first touch.
    void OpenGame() {
        ASSERT_TRUE(app::SetUpContent(E()));
        E().Module<ColliderRaycaster>();
        E().scenes().LoadSceneAsync(0);
        RunFor(4, kFrame);
        ASSERT_NE(PluginManager::Instance, nullptr);
        CategoryManager::SelectedCategory = "Join The Dots";
        PluginManager::Instance->SwitchSceneAndWait(GameScenes::GameScene, true);
        for (int i = 0; i < 600 && !GameScreenHandler::IsGameSceneRevealed; ++i) E().Step(kFrame);
        ASSERT_TRUE(GameScreenHandler::IsGameSceneRevealed);
        manager = JoinTheDotsManager::Instance.get();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(WaitForPicture());
    }
    bool WaitForPicture() {
        for (int i = 0; i < 300 && !(manager->isSpawnned && manager->CurrentPicture()); ++i) E().Step(kFrame);
        return manager->isSpawnned && manager->CurrentPicture();
    }
    static Vec2 ScreenOf(SceneObject* o) {
        const Vec3 s = Camera::main()->WorldToScreenPoint(o->transform().position());
        return {s.x, s.y};
    }
    void Touch(RawTouchKind kind, Vec2 at) {
        Input().Push({kind, 0, at});
        E().Step(kFrame);
    }
    SceneObject* DotOf(int i) const {
        return &manager->CurrentPicture()->GetPatternObj()->transform().GetChild(i)->gameObject();
    }
    // Joins every dot of the current picture and waits until it flies as a balloon.
    JoinTheDotsObject* FinishAndRelease() {
        JoinTheDotsObject* picture = manager->CurrentPicture();
        const int dots = picture->GetPatternObj()->transform().childCount();
        for (int i = 1; i < dots; ++i) {
            Touch(RawTouchKind::Down, ScreenOf(DotOf(i)));
            Touch(RawTouchKind::Up, ScreenOf(DotOf(i)));
        }
        for (int i = 0; i < 300 && !picture->IsReleased(); ++i) E().Step(kFrame);
        return picture->IsReleased() ? picture : nullptr;
    }
    static RopeEndConnectTheDots* RopeEndOf(JoinTheDotsObject* picture) {
        return picture->gameObject().GetComponentInChildren<RopeEndConnectTheDots>();
    }
    // A trigger tagged like the game's detector, far from anything else.
    Collider2D& Trigger(const std::string& tag) {
        SceneObject* o = Make(tag);
        o->tag = tag;
        o->transform().SetPosition({100, 100, 0});
        return *o->AddComponent<BoxCollider2D>();
    }

    JoinTheDotsManager* manager = nullptr;
};

}  // namespace

TEST_F(JoinTheDotsTest, TheFirstOfDetectorPopAndRemovalAsksForTheNextPictureTheOthersOnlyRemoveTheBalloon) {
    OpenGame();
    Collider2D& detector = Trigger("Detector");
    Collider2D& destroyer = Trigger("Destroyer");
    struct Case {
        const char* what;
        bool detectorFirst;
    };
    for (const Case& c : {Case{"detector, then pop", true}, Case{"pop, then detector", false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WaitForPicture());
        JoinTheDotsObject* balloon = FinishAndRelease();
        ASSERT_NE(balloon, nullptr);
        auto* handler = balloon->GetComponent<DotsBalloonTapHandler>();
        RopeEndConnectTheDots* end = RopeEndOf(balloon);
        ASSERT_TRUE(handler && end);
        if (c.detectorFirst) {
            end->OnTriggerEnter2D(detector);
            end->OnTriggerEnter2D(detector);  // the detector acts once
            EXPECT_TRUE(end->isDetectorDone);
            EXPECT_TRUE(end->isActiveAndEnabled()) << "the string's end stays on for its removal";
            ASSERT_TRUE(WaitForPicture());
            JoinTheDotsObject* next = manager->CurrentPicture();
            ASSERT_NE(next, balloon) << "the detector brought the next picture";
            Touch(RawTouchKind::Down, ScreenOf(DotOf(1)));
            Touch(RawTouchKind::Up, ScreenOf(DotOf(1)));
            ASSERT_EQ(manager->counter, 1);
            // The flying balloon is popped while the next picture is being joined: it just goes.
            handler->OnPointerDown(&balloon->gameObject(), {});
            E().Step(kFrame);
            EXPECT_EQ(manager->CurrentPicture(), next) << "the picture being joined was replaced";
            EXPECT_EQ(manager->counter, 1);
            EXPECT_TRUE(manager->isSpawnned);
            RunFor(1.0, kFrame);
            EXPECT_EQ(manager->CurrentPicture(), next);
        } else {
            const Ref<SceneObject> balloonObject = &balloon->gameObject();
            handler->OnPointerDown(&balloon->gameObject(), {});
            end->OnTriggerEnter2D(detector);  // the same frame: the pop came first
            end->OnTriggerEnter2D(destroyer);
            E().Step(kFrame);
            EXPECT_FALSE(balloonObject) << "the popped balloon is gone";
            ASSERT_TRUE(WaitForPicture());
            JoinTheDotsObject* next = manager->CurrentPicture();
            RunFor(1.0, kFrame);
            EXPECT_EQ(manager->CurrentPicture(), next) << "only one next picture was asked for";
        }
    }
}

TEST_F(JoinTheDotsTest, ABalloonThatRisesOutOfSightIsRemovedAndStillBringsTheNextPicture) {
    OpenGame();
    const int first = manager->PictureIndex();
    JoinTheDotsObject* balloon = FinishAndRelease();
    ASSERT_NE(balloon, nullptr);
    const Ref<SceneObject> balloonObject = &balloon->gameObject();
    // No detector on its way: the balloon must neither stay for ever nor leave the child without a picture.
    manager->gameObject().transform().Find("Detector")->gameObject().SetActive(false);
    for (int i = 0; i < 60 * 20 && balloonObject; ++i) E().Step(kFrame);
    EXPECT_FALSE(balloonObject) << "removed above the play field";
    ASSERT_TRUE(WaitForPicture());
    EXPECT_NE(manager->PictureIndex(), first) << "a new picture, never the same twice in a row";
}

TEST_F(JoinTheDotsTest, ACancelledTouchRemovesItsProbeAndDrawsNothing) {
    OpenGame();
    const Vec2 next = ScreenOf(DotOf(1));
    Touch(RawTouchKind::Down, next);
    ASSERT_TRUE(manager->currentTouchObj) << "a touch puts its probe down";
    int probes = 0;
    for (const auto& root : E().scenes().ActiveScene()->roots())
        probes += root->name.starts_with("JoinTheDotsProbe") && !root->IsDestroyRequested();
    EXPECT_EQ(probes, 1) << "the mouse press and its touch are one touch";
    const Ref<SceneObject> probe = manager->currentTouchObj;
    Touch(RawTouchKind::Cancel, next);
    E().Step(kFrame);
    EXPECT_FALSE(manager->currentTouchObj);
    EXPECT_FALSE(probe) << "the probe is gone";
    EXPECT_EQ(manager->counter, 0) << "a cancel draws no line";

    // A whole touch on the same dot, which a cancel did not spoil.
    Touch(RawTouchKind::Down, next);
    Touch(RawTouchKind::Up, next);
    EXPECT_EQ(manager->counter, 1);
}

TEST_F(JoinTheDotsTest, AMissingPictureIsReportedWithItsAddressAndTheNextNumberComes) {
    OpenGame();
    // One more picture than there are: the only one not yet shown is the missing one.
    manager->TOTAL = 15;
    manager->usedGameIndexSet.clear();
    for (int i = 0; i < 14; ++i) manager->usedGameIndexSet.push_back(i);
    manager->lastElementsRelaxationForGameData = 0;
    logs.clear();
    manager->SetGame(0);
    ASSERT_TRUE(WaitForPicture());
    EXPECT_TRUE(Logged("Prefs/14.template.json"));
    EXPECT_EQ(manager->PictureIndex(), 0);
}

TEST(JoinTheDotsString, NewPointsAreLaidBetweenTheLastPointAndTheTip) {
    struct Case {
        const char* what;
        std::vector<Vec3> start;
        size_t count;
        std::vector<Vec3> expected;
    };
    const Vec3 tip{0, -4, 0};
    const std::vector<Case> cases = {
        {"a jump of three", {{0, 0, 0}, {0, -1, 0}}, 5, {{0, 0, 0}, {0, -1, 0}, {0, -2, 0}, {0, -3, 0}, {0, -4, 0}}},
        {"one more", {{0, 0, 0}}, 2, {{0, 0, 0}, {0, -4, 0}}},
        {"an empty line starts at the tip", {}, 2, {tip, tip}},
        {"never shrinks", {{0, 0, 0}, {1, 1, 0}}, 1, {{0, 0, 0}, {1, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vec3> points = c.start;
        ExtendLineTowards(points, c.count, tip);
        ASSERT_EQ(points.size(), c.expected.size());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.expected[i].x, 1e-5f) << i;
            EXPECT_NEAR(points[i].y, c.expected[i].y, 1e-5f) << i;
        }
    }
}

TEST_F(JoinTheDotsTest, TheStringUnrollsWithNoPointLeftAtTheOriginThenHangsOnItsRope) {
    OpenGame();
    JoinTheDotsObject* picture = manager->CurrentPicture();
    auto* unroll = picture->gameObject().GetComponentInChildren<DotsThreadUnroll>(true);
    ASSERT_NE(unroll, nullptr);
    auto* line = unroll->GetComponent<LineRenderer>();
    // Long frames make the point count jump by several at a time.
    picture->SetThread(true);
    for (int f = 0; f < 4; ++f) {
        E().Step(0.25);
        for (const Vec3& p : line->points) EXPECT_LT(p.y, unroll->knot->transform().position().y + 1e-3f);
        for (const Vec3& p : line->points) EXPECT_FALSE(p.x == 0 && p.y == 0) << "a point was left at the origin";
    }
    EXPECT_EQ(line->positionCount(), unroll->pointCount);
    EXPECT_TRUE(unroll->rope->canSimulate);
}

}  // namespace join_the_dots_test
