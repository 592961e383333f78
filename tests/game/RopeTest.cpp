// The rope: a chain built from its line, pinned at its anchor, kept at its segment length while it
// swings, and left alone when there is nothing to simulate.
#include <cmath>
#include <vector>

#include "TestWorld.h"
#include "balloons/core/Rope.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"

namespace rope_test {

using namespace engine;

namespace {

class RopeTest : public TestWorld {
protected:
    // A rope of `count` points hanging straight down from `top`, `spacing` apart, pinned at an
    // anchor placed on its first point.
    Rope* MakeRope(int count, float spacing, Vec3 top = {0, 4, 0}) {
        anchor = Make("Hook");
        anchor->transform().SetPosition(top);
        SceneObject* o = Make("Rope");
        line = o->AddComponent<LineRenderer>();
        std::vector<Vec3> points;
        for (int i = 0; i < count; ++i) points.push_back(top - Vec3{0, spacing * static_cast<float>(i), 0});
        line->SetPositions(points);
        Rope* rope = o->AddComponent<Rope>();
        rope->anchorPoint = anchor;
        rope->ropeSegLen = spacing;
        rope->canSimulate = true;
        return rope;
    }
    static float Gap(const Rope& rope, size_t i) {
        return Vec3::Distance(rope.ropeSegments[i].posNow, rope.ropeSegments[i + 1].posNow);
    }

    SceneObject* anchor = nullptr;
    LineRenderer* line = nullptr;
};

}  // namespace

TEST_F(RopeTest, TheChainIsBuiltOnceFromTheLineAndTheFirstStepPullsEveryFreePointDownByOneAndAHalfTimesTheStep) {
    Rope* rope = MakeRope(5, 0.25f);
    rope->segmentLength = 35;  // replaced by the line's count
    rope->Init();
    ASSERT_EQ(rope->ropeSegments.size(), 5u);
    EXPECT_EQ(rope->segmentLength, 5);
    const std::vector<Rope::RopeSegment> before = rope->ropeSegments;
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].posNow, before[i].posOld) << "starts at rest";

    rope->Integrate(0.02f);
    EXPECT_EQ(rope->ropeSegments[0].posNow, before[0].posNow) << "the first point is the anchor's";
    for (size_t i = 1; i < before.size(); ++i) {
        EXPECT_NEAR(rope->ropeSegments[i].posNow.y, before[i].posNow.y - 1.5f * 0.02f, 1e-6f) << "point " << i;
        EXPECT_EQ(rope->ropeSegments[i].posOld, before[i].posNow) << "point " << i;
    }
    // The same step again carries the speed on: a second pull on top of the first.
    rope->Integrate(0.02f);
    EXPECT_NEAR(rope->ropeSegments[1].posNow.y, before[1].posNow.y - 3 * 1.5f * 0.02f, 1e-6f);
}

TEST_F(RopeTest, AStraightChainHangingAtItsLengthStaysAtRest) {
    MakeRope(35, 0.25f);
    // The pull takes up a small stretch with a short bounce; the rope never swings.
    for (int f = 0; f < 180; ++f) {
        Frames(1);
        for (size_t i = 0; i < line->points.size(); ++i) ASSERT_EQ(line->points[i].x, 0) << "point " << i;
    }
    const std::vector<Vec3> settled = line->points;
    RunFor(3);
    for (size_t i = 0; i < settled.size(); ++i)
        EXPECT_NEAR(line->points[i].y, settled[i].y, 1e-4f) << "point " << i << " is still moving";
}

TEST_F(RopeTest, TheFirstPointFollowsTheAnchorAndTheSegmentsKeepTheirLengthWhileItSwings) {
    Rope* rope = MakeRope(35, 0.25f);
    RunFor(2);  // hanging still
    float worst = 0;
    // Swing the hook from side to side for four seconds, one physics step a frame.
    for (int f = 0; f < 200; ++f) {
        const float t = 0.02f * static_cast<float>(f);
        anchor->transform().SetPosition({0.6f * std::sin(t * 2.6f), 4, 0});
        Frames(1, 0.02);
        if (rope->ropeSegments.empty()) continue;
        for (size_t i = 0; i + 1 < rope->ropeSegments.size(); ++i)
            worst = std::max(worst, std::abs(Gap(*rope, i) - 0.25f) / 0.25f);
        EXPECT_EQ(rope->ropeSegments[0].posNow, anchor->transform().position()) << "frame " << f;
    }
    EXPECT_LT(worst, 0.10f) << "a segment left its length by more than 10 %";
    EXPECT_EQ(line->points.front(), rope->ropeSegments.front().posNow) << "the line is drawn from the chain";
    // It really swung: the free end has left the vertical.
    EXPECT_GT(std::abs(rope->ropeSegments.back().posNow.x - rope->ropeSegments.front().posNow.x), 0.2f);
}

TEST_F(RopeTest, AnEndAnchorHoldsTheLastPointAndTheChainBetweenHangsAtItsLength) {
    Rope* rope = MakeRope(9, 0.25f);
    SceneObject* knot = Make("Knot");
    knot->transform().SetPosition({0, 2, 0});
    rope->endAnchorPoint = knot;
    RunFor(1);
    knot->transform().SetPosition({0.5f, 2.1f, 0});
    RunFor(1);
    ASSERT_EQ(rope->ropeSegments.size(), 9u);
    EXPECT_EQ(rope->ropeSegments.back().posNow, knot->transform().position());
    EXPECT_EQ(rope->ropeSegments.front().posNow, anchor->transform().position());
    for (size_t i = 0; i + 1 < rope->ropeSegments.size(); ++i) EXPECT_NEAR(Gap(*rope, i), 0.25f, 0.025f) << i;
}

TEST_F(RopeTest, NothingToSimulateLeavesTheLineAsDrawn) {
    struct Case {
        const char* what;
        bool line, anchor, simulate;
        int points;
    };
    const Case cases[] = {
        {"no line renderer", false, true, true, 0},
        {"a line without points", true, true, true, 0},
        {"no anchor", true, false, true, 6},
        {"simulation off", true, true, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* hook = Make("Hook");
        hook->transform().SetPosition({3, 3, 0});
        SceneObject* o = Make("Rope");
        LineRenderer* drawn = c.line ? o->AddComponent<LineRenderer>() : nullptr;
        std::vector<Vec3> points;
        for (int i = 0; i < c.points; ++i) points.push_back({0.1f * static_cast<float>(i), 0, 0});
        if (drawn) drawn->SetPositions(points);
        Rope* rope = o->AddComponent<Rope>();
        rope->anchorPoint = c.anchor ? hook : nullptr;
        rope->canSimulate = c.simulate;
        RunFor(0.5);
        if (drawn) {
            EXPECT_EQ(drawn->points, points);
        }
        EXPECT_EQ(rope->isInit, c.simulate);
        EXPECT_EQ(rope->ropeSegments.size(), static_cast<size_t>(c.simulate ? c.points : 0));
        // Switching it on later builds the chain then, from the line as it stands.
        rope->canSimulate = true;
        RunFor(0.1);
        EXPECT_TRUE(rope->isInit);
    }
}

}  // namespace rope_test
