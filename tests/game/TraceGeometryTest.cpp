// Trace geometry: strokes sampled into world polylines (curves with 16 to 64 intervals, lines and
// dots with two points, empty references and plain geometries left out), the vector helpers at
// their degenerate inputs, and the path cursor across stroke joins.
#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "trace/GeometryContainer.h"
#include "trace/MathHelper.h"

namespace trace_geometry_test {

using engine::Vec2;
using engine::Vec3;

namespace {

class TraceGeometryTest : public TestWorld {
protected:
    template <class T>
    T* Stroke(engine::SceneObject* container, Vec3 start, Vec3 end) {
        auto* g = Make("Stroke", container)->AddComponent<T>();
        g->Start = start;
        g->End = end;
        return g;
    }
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(TraceGeometryTest, SamplingKeepsStrokeOrderAndSkipsWhatIsNoStroke) {
    engine::SceneObject* root = Make("Picture");
    root->transform().SetPosition({1, 2, 0});
    root->transform().SetLocalEulerAngles({0, 0, 90});
    auto* container = root->AddComponent<GeometryContainer>();
    auto* first = Stroke<Line>(root, {0, 0, 0}, {2, 0, 0});
    auto* plain = Stroke<Geometry>(root, {0, 0, 0}, {1, 1, 0});
    auto* dot = Stroke<Dot>(root, {3, 0, 0}, {3, 0, 0});
    auto* curve = Stroke<Curve>(root, {0, 0, 0}, {0.5f, 0, 0});
    curve->StartTangent = {0.1f, 0.2f, 0};
    curve->EndTangent = {0.4f, 0.2f, 0};
    container->Objects = {first, nullptr, plain, dot, curve};
    Frames(1);  // the first frame builds the data
    ASSERT_EQ(container->SegmentsData.size(), 3u);
    EXPECT_EQ(container->SegmentsData[0].Object.get(), first);
    // Turned a quarter about z and moved: (2, 0) lands at (1, 4).
    ExpectNear(container->SegmentsData[0].Points[1], {1, 4, 0});
    ASSERT_EQ(container->SegmentsData[1].Points.size(), 2u);  // a dot is two points, like a line
    ExpectNear(container->SegmentsData[1].Points[0], container->SegmentsData[1].Points[1]);
    // Control points within a unit of each other: the fewest intervals.
    ASSERT_EQ(container->SegmentsData[2].Points.size(), 17u);
    ExpectNear(container->SegmentsData[2].Points.front(), {1, 2, 0});
    ExpectNear(container->SegmentsData[2].Points.back(), {1, 2.5f, 0});
    curve->End = {30, 0, 0};
    curve->EndTangent = {20, 20, 0};
    container->UpdateSegments();
    EXPECT_EQ(container->SegmentsData[2].Points.size(), 65u);  // tens of units apart: the most
}

TEST_F(TraceGeometryTest, AFlattenedContainerKeepsItsPointsApart) {
    engine::SceneObject* root = Make("Picture");
    root->transform().SetLocalScale({2, 0, 1});
    auto* container = root->AddComponent<GeometryContainer>();
    container->Objects = {Stroke<Line>(root, {1, 1, 0}, {1, 3, 0})};
    container->UpdateSegments();
    ExpectNear(container->SegmentsData[0].Points[0], {2, 1e-6f, 0}, 1e-9f);
    EXPECT_FLOAT_EQ(container->SegmentsData[0].Points[1].y, 3e-6f);
}

TEST(TraceMathTest, HelpersAtTheirEdges) {
    using namespace MathHelper;
    EXPECT_EQ(NearestPointOnLine({1, 1, 0}, {0, 0, 0}, {5, 5, 0}), 0.0f);
    EXPECT_FLOAT_EQ(NearestPointOnLine({0, 0, 0}, {2, 0, 0}, {3, 7, 0}), 3.0f);
    struct Case {
        Vec3 start, end, point, nearest;
    } cases[] = {
        {{1, 1, 0}, {1, 1, 0}, {4, 4, 0}, {1, 1, 0}},  // no length: the start
        {{0, 0, 0}, {2, 0, 0}, {5, 1, 0}, {2, 0, 0}},  // beyond the end
        {{0, 0, 0}, {2, 0, 0}, {-3, 1, 0}, {0, 0, 0}}, // behind the start
        {{0, 0, 0}, {2, 0, 0}, {1.5f, 4, 0}, {1.5f, 0, 0}},
    };
    for (const Case& c : cases) ExpectNear(NearestPointOnFiniteLine(c.start, c.end, c.point), c.nearest);
    const auto same = GetPerpendiculars({2, 3}, {2, 3});
    EXPECT_EQ(same[0], (Vec2{2, 3}));
    EXPECT_EQ(same[1], (Vec2{2, 3}));
    EXPECT_FALSE(HalfSpace(same[0], same[1], {7, -1}));
    // The gate of a path running to +x from the origin: open only beyond the origin.
    const auto gate = GetPerpendiculars({0, 0}, {1, 0});
    EXPECT_TRUE(HalfSpace(gate[0], gate[1], {0.1f, 5}));
    EXPECT_FALSE(HalfSpace(gate[0], gate[1], {-0.1f, 0}));
    EXPECT_EQ(GetNonZeroValue(0), 1e-6f);
    EXPECT_EQ(GetNonZeroValue(-0.0000001f), -1e-6f);
    EXPECT_EQ(GetNonZeroValue(0.5f), 0.5f);
    ExpectNear(CalculateCubicBezierPoint(0.5f, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}), {0.5f, 0.75f, 0});
}

TEST(TracePathTest, TheCursorCrossesStrokeJoinsAndStopsAtThePictureEnds) {
    TracePath::Segments s(2);
    s[0].Points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    s[1].Points = {{2, 0, 0}, {2, 1, 0}};
    ExpectNear(TracePath::NextPoint(s, {0, 2}), {2, 1, 0});      // the following stroke's second point
    ExpectNear(TracePath::PreviousPoint(s, {1, 0}), {1, 0, 0});  // the stroke before's second-to-last
    ExpectNear(TracePath::NextPoint(s, {1, 1}), {2, 1, 0});      // the very last point: itself
    ExpectNear(TracePath::PreviousPoint(s, {0, 0}), {0, 0, 0});
    const auto ranges = TracePath::BuildRanges(s);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_FLOAT_EQ(ranges[1].Start, 2);
    EXPECT_FLOAT_EQ(ranges[1].End, 3);
}

}  // namespace trace_geometry_test
