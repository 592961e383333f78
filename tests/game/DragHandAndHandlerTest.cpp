// The balloon core's drag pieces: the drag handler's three events from real touches, and the hint
// hand's loop (its timing with and without the rub, the rub's points, resets).
#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "balloons/core/DragDropHandler.h"
#include "balloons/core/FingerDragDropTutoScript.h"
#include "engine/anim/Tween.h"
#include "engine/input/ColliderRaycaster.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace drag_hand_and_handler_test {

using namespace engine;

namespace {

// Touches are given in screen points here, because the handler reports screen positions and the
// tests compare the two directly.
class DragDropHandlerTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        SceneObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        E().Module<ColliderRaycaster>();
    }
    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void Touch(RawTouchKind kind, Vec2 at) {
        Input().Push({kind, 0, at});
        // Each touch gets a frame of its own, so a press, a move and a release are handled one
        // after another.
        Frames(1);
    }
    Camera* camera = nullptr;
};

// One raised event as a listener received it. The object pointer is kept only for comparison and
// owns nothing.
struct Seen {
    std::string event;
    SceneObject* object;
    Vec3 position;
};

TEST_F(DragDropHandlerTest, ADragRaisesStartUpdatesAndCompleteWithTheScreenPositionAndTheDraggedObject) {
    SceneObject* piece = Make("Piece");
    piece->AddComponent<BoxCollider2D>()->size = {2, 2};
    auto* drag = piece->AddComponent<DragDropHandler>();
    std::vector<Seen> seen;
    drag->OnStart.Subscribe([&](SceneObject* o, Vec3 p) { seen.push_back({"start", o, p}); });
    drag->OnDragUpdate.Subscribe([&](SceneObject* o, Vec3 p) { seen.push_back({"update", o, p}); });
    drag->OnComplete.Subscribe([&](SceneObject* o, Vec3 p) { seen.push_back({"complete", o, p}); });

    const Vec2 from = ScreenOf({0, 0, 0});
    Touch(RawTouchKind::Down, from);
    // Four pixels are too few to turn the press into a drag.
    Touch(RawTouchKind::Move, from + Vec2{4, 0});  // under the drag threshold: nothing yet
    EXPECT_TRUE(seen.empty());
    // Off the piece's collider by now: the drag still belongs to the piece.
    const std::vector<Vec2> path = {from + Vec2{40, 10}, from + Vec2{200, 80}, from + Vec2{300, 120}};
    for (const Vec2& p : path) Touch(RawTouchKind::Move, p);
    Touch(RawTouchKind::Up, path.back());

    // The first move past the threshold raises both start and update, so three moves give one
    // start, three updates and one complete. The check has to stop the test on a mismatch, since
    // the loop indexes lists of five.
    ASSERT_EQ(seen.size(), 5u);
    const std::vector<std::string> order = {"start", "update", "update", "update", "complete"};
    // Start carries the point where the threshold was passed, not the point of the press, and
    // complete carries the point of the release.
    const std::vector<Vec2> at = {path[0], path[0], path[1], path[2], path[2]};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].event, order[i]);
        EXPECT_EQ(seen[i].object, piece);
        EXPECT_FLOAT_EQ(seen[i].position.x, at[i].x);
        EXPECT_FLOAT_EQ(seen[i].position.y, at[i].y);
        EXPECT_EQ(seen[i].position.z, 0.0f);
    }
}

TEST_F(DragDropHandlerTest, ATapRaisesNothing) {
    SceneObject* piece = Make("Piece");
    piece->AddComponent<BoxCollider2D>()->size = {2, 2};
    auto* drag = piece->AddComponent<DragDropHandler>();
    int raised = 0;
    // The three events have the same type, so one loop can hook them all to a single counter.
    for (auto* event : {&drag->OnStart, &drag->OnDragUpdate, &drag->OnComplete})
        event->Subscribe([&](SceneObject*, Vec3) { ++raised; });
    Touch(RawTouchKind::Down, ScreenOf({0, 0, 0}));
    Touch(RawTouchKind::Up, ScreenOf({0, 0, 0}));
    EXPECT_EQ(raised, 0);
}

// --- the hint hand ------------------------------------------------------------------------------

constexpr double kFrame = 1.0 / 60.0;

// The hand waits 0.5 s at the start, carries for 1 s to the end, then pauses for 0.5 s or rubs in
// steps of 0.25 s. The tests below work out their moments from these figures.
class HintHandTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        start = Make("Start");
        start->transform().SetPosition({-4, -3, 0});
        end = Make("End");
        end->transform().SetPosition({2, 1, 0});
        handParent = Make("HandParent");
        // The hand hangs under its own parent so that a test can move and scale that parent.
        SceneObject* handObject = Make("Hand", handParent);
        hand = handObject->AddComponent<FingerDragDropTutoScript>();
        hand->tapWaitTime = 0.5f;
        hand->handMoveTime = 1.0f;
        hand->pauseTime = 0.5f;
        hand->rubHandMoveTime = 0.25f;
        hand->moveOffset = 0.5f;
        hand->ChangeStartTarget(start);
        // The rub points are worked out from moveOffset in this call, so the offset is set
        // beforehand.
        hand->ChangeEndTarget(end);
        Frames(1);
    }
    Vec3 HandAt() const { return hand->transform().position(); }
    // The carry covers about 7.2 units in 60 frames, some 0.12 a frame on average, so the default
    // 0.02 is met by landing on a point rather than by passing near it.
    static bool Near(Vec3 a, Vec3 b, float eps = 0.02f) { return Vec3::Distance(a, b) < eps; }

    // Seconds from the call to each time the hand is put back at the start (a loop begins).
    std::vector<double> LoopStarts(double seconds) {
        std::vector<double> starts;
        Vec3 last = HandAt();
        for (double t = 0; t < seconds; t += kFrame) {
            Frames(1);
            const Vec3 now = HandAt();
            // A start counts only on the frame the hand arrives, so the tap wait spent there is
            // not counted again. The frame has already run, hence t + kFrame.
            if (Near(now, start->transform().position(), 1e-4f) && !Near(last, now, 1e-4f)) starts.push_back(t + kFrame);
            last = now;
        }
        return starts;
    }

    SceneObject* start = nullptr;
    SceneObject* end = nullptr;
    SceneObject* handParent = nullptr;
    FingerDragDropTutoScript* hand = nullptr;
};

TEST_F(HintHandTest, OneLoopLastsAFrameTheTapTheCarryAndThePauseOrTheTwoRubsInstead) {
    struct Case {
        bool rub;
        double loop;
    };
    // Without rub: frame + tap + carry + pause. With rub: frame + tap + carry + 2 x (1 + 2 + 1) rub steps.
    for (const Case c : {Case{false, kFrame + 0.5 + 1.0 + 0.5}, Case{true, kFrame + 0.5 + 1.0 + 2 * 4 * 0.25}}) {
        SCOPED_TRACE(c.rub ? "with rub" : "without rub");
        // The hand is moved away first: LoopStarts sees only arrivals, and a hand already at the
        // start would hide the first one.
        hand->transform().SetPosition({9, 9, 0});
        hand->SetIsRub(c.rub);
        hand->ShowTuto();
        // Three loops and a bit more hold at least three starts, which give two or more gaps to
        // measure.
        const std::vector<double> starts = LoopStarts(3 * c.loop + 0.5);
        ASSERT_GE(starts.size(), 3u);
        // A start is seen only to the nearest frame, so a gap may be off by about one. The
        // expected gaps are about 2.017 s without the rub and 3.517 s with it.
        for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], c.loop, 1.5 * kFrame);
    }
}

TEST_F(HintHandTest, TheHandCarriesToTheEndAndRubsUpRightThenDownLeftAroundItInWorldSpace) {
    // A moved and scaled parent must not shift the rub: its points are world points.
    handParent->transform().SetPosition({10, -7, 0});
    // If the rub used local points, the offset of 0.5 would come out as 1 in the world, and the
    // centre would move with the parent.
    handParent->transform().SetLocalScale({2, 2, 1});
    hand->SetIsRub(true);
    hand->ShowTuto();
    const Vec3 centre = end->transform().position();
    bool reachedEnd = false, upRight = false, downLeft = false;
    float furthest = 0;
    // The time covers the carry and one full rub: one step up right, two across to down left, and
    // one back.
    for (double t = 0; t < kFrame + 0.5 + 1.0 + 4 * 0.25; t += kFrame) {
        Frames(1);
        const Vec3 p = HandAt();
        reachedEnd = reachedEnd || Near(p, centre);
        upRight = upRight || Near(p, centre + Vec3{0.5f, 0.5f, 0});
        downLeft = downLeft || Near(p, centre - Vec3{0.5f, 0.5f, 0});
        // Distance counts only once the end is reached, or the approach from 7.2 units away would
        // be the furthest.
        if (reachedEnd) furthest = std::max(furthest, Vec3::Distance(p, centre));
    }
    EXPECT_TRUE(reachedEnd);
    EXPECT_TRUE(upRight);
    EXPECT_TRUE(downLeft);
    // The rub goes 0.5 along each axis, so its corners lie about 0.707 from the centre.
    EXPECT_NEAR(furthest, 0.5f * std::sqrt(2.0f), 0.02f);
}

TEST_F(HintHandTest, ChangeEndTargetRecentresTheRubOnTheNewEnd) {
    SceneObject* other = Make("Other");
    other->transform().SetPosition({-1, 4, 0});
    hand->ChangeEndTarget(other);
    EXPECT_EQ(hand->endTransform.get(), other);
    // Despite its name, startPos is the centre of the rub, at the end target, and not where the
    // hand's carry begins.
    EXPECT_TRUE(Near(hand->startPos, {-1, 4, 0}, 1e-5f));
    EXPECT_TRUE(Near(hand->endPos_1, {-0.5f, 4.5f, 0}, 1e-5f));
    EXPECT_TRUE(Near(hand->endPos_2, {-1.5f, 3.5f, 0}, 1e-5f));

    hand->SetIsRub(true);
    hand->ShowTuto();
    bool upRight = false;
    // The first rub point is due after the frame, the wait, the carry and one step, about 1.77 s;
    // two spare frames allow for rounding.
    for (double t = 0; t < kFrame + 0.5 + 1.0 + 0.25 + 2 * kFrame; t += kFrame) {
        Frames(1);
        upRight = upRight || Near(HandAt(), hand->endPos_1);
    }
    EXPECT_TRUE(upRight);
}

TEST_F(HintHandTest, ResetStopsTheLoopAndEveryTweenOnTheHandMidCarryOrMidRub) {
    hand->SetIsRub(true);
    // Mid-carry, then in each leg of the rub.
    for (const double at : {0.5 + 0.5, 0.5 + 1.0 + 0.1, 0.5 + 1.0 + 0.4, 0.5 + 1.0 + 0.9}) {
        SCOPED_TRACE(at);
        // Each pass shows the hand again after the previous reset, so a reset must also leave it
        // able to start over.
        hand->ShowTuto();
        RunFor(at, kFrame);
        hand->ResetMethod();
        const Vec3 stopped = HandAt();
        // Three seconds are far longer than the tap wait or a rub step, so a loop or tween left
        // running would move the hand.
        RunFor(3, kFrame);
        EXPECT_TRUE(Near(HandAt(), stopped, 1e-5f)) << "the hand moved on after the reset";
        EXPECT_FALSE(hand->moveRoutine.IsRunning());
    }
}

TEST_F(HintHandTest, ShowTutoAgainRestartsTheLoopWithoutTheOldRubPullingTheHand) {
    hand->SetIsRub(true);
    hand->ShowTuto();
    // At 1.6 s the first rub step, which began just after 1.5 s, still has less than 0.2 s to go.
    RunFor(0.5 + 1.0 + 0.1, kFrame);  // inside the first rub step
    hand->SetIsRub(false);
    hand->ShowTuto();
    Frames(2);
    // A fresh loop: the hand sits on the start and stays there through the tap wait.
    EXPECT_TRUE(Near(HandAt(), start->transform().position(), 1e-5f));
    // With the two frames above this makes about 0.43 s, still inside the 0.5 s tap wait but
    // longer than the rest of the old rub step, so a leftover tween would show.
    RunFor(0.4, kFrame);
    EXPECT_TRUE(Near(HandAt(), start->transform().position(), 1e-5f));
}

}  // namespace

}  // namespace drag_hand_and_handler_test
