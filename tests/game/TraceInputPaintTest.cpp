// Finger following and painting on a small picture in a fresh engine: a drag along the strokes
// raises progress and the stroke events once each, the direction gate and the brush's touch area
// hold, glides end (even with a bad speed), strokes of no length do not block the path, and the
// painter and filler lay the stamps and repaints they should.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "trace/TraceBrushMover.h"
#include "trace/TraceFiller.h"
#include "trace/TraceInput.h"

namespace trace_input_paint_test {

using engine::Vec2;
using engine::Vec3;

namespace {

// The fixture wires painter, container and input on one object and logs the input's events. A test
// adds its strokes and settings first and then runs a frame, which builds the path and puts the
// brush on its start; only then do touches make sense. Positions are world units, turned into
// screen points by ScreenOf.
class TraceWorldTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // A fixed size keeps the mapping from world to screen the same for every test.
        engine::Screen::SetSize(1280, 720);
        engine::SceneObject* cam = Make("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<engine::Camera>();
        picture = Make("Reveal");
        picture->AddComponent<engine::SpriteRenderer>()->sprite = engine::Sprite::Whole(
            "reveal", engine::Texture::Create(800, 800, {255, 0, 0, 255}), {0.5f, 0.5f}, 100);  // 8 x 8 units
        brush = Make("Brush");
        // 50 pixels at 100 a unit: a brush half a unit wide.
        brush->AddComponent<engine::SpriteRenderer>()->sprite =
            engine::Sprite::Whole("brush", engine::Texture::Create(50, 50, {255, 255, 255, 255}), {0.5f, 0.5f}, 100);
        trace = Make("Trace");
        container = trace->AddComponent<GeometryContainer>();
        painter = trace->AddComponent<TracePainter>();
        painter->TraceObject = picture;
        painter->BrushObject = brush;
        input = trace->AddComponent<TraceInput>();
        input->TracePainter = painter;
        input->GeometryContainer = container;
        // The callbacks append names to one list, so a test can check the order of events as well
        // as their number.
        input->OnGeometryStart.Subscribe([this](Geometry*) { seen.push_back("start"); });
        input->OnGeometryFinish.Subscribe([this](Geometry*) { seen.push_back("finish"); });
        input->OnGeometryCancel.Subscribe([this](Geometry*) { seen.push_back("cancel"); });
        input->OnAllGeometryFinish.Subscribe([this](Geometry*) { seen.push_back("all"); });
        input->OnBrake.Subscribe([this] { seen.push_back("brake"); });
        input->OnProgress.Subscribe([this](float p) { progress.push_back(p); });
    }
    // With `continues` the stroke follows on from the one before without a lift; otherwise the
    // finger must be lifted and put down again. Call it before the first frame, which samples the
    // container.
    Line* AddLine(Vec3 a, Vec3 b, bool continues = false) {
        auto* line = Make("Stroke", trace)->AddComponent<Line>();
        line->Start = a;
        line->End = b;
        line->ShouldContinue = continues;
        container->Objects.push_back(line);
        return line;
    }
    // Gives the input a mover, which makes the brush glide to the start of a lifted stroke.
    TraceBrushMover* AddMover(float speed) {
        auto* mover = trace->AddComponent<TraceBrushMover>();
        mover->Speed = speed;
        input->BrushMover = mover;
        return mover;
    }
    Vec2 ScreenOf(Vec3 w) const {
        const Vec3 s = camera->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    // One event, one frame: the input handles each step before the next arrives.
    void Touch(engine::RawTouchKind kind, Vec3 at) {
        engine::Input().Push({kind, 0, ScreenOf(at)});
        Frames(1);
    }
    // Down at `from`, then moves in small steps to each point in turn; no lift.
    void Drag(Vec3 from, std::vector<Vec3> through) {
        Touch(engine::RawTouchKind::Down, from);
        Vec3 at = from;
        for (const Vec3& to : through) {
            // Ten steps a leg, so a leg of 3 units moves the finger 0.3 units a frame.
            for (int i = 1; i <= 10; ++i) Touch(engine::RawTouchKind::Move, Vec3::Lerp(at, to, i / 10.0f));
            at = to;
        }
    }
    Vec3 BrushAt() const { return brush->transform().position(); }
    int Count(const std::string& what) const { return static_cast<int>(std::count(seen.begin(), seen.end(), what)); }
    // Reads the mask cell under a world point. The quality's value is the divisor from picture to
    // mask pixels, and the row is counted from the other end than the image's y: in an 800-pixel
    // picture at divisor 2, y = 200 falls in row (800 - 200) / 2 = 300.
    uint8_t CoverageAt(Vec3 world) {
        const Vec2 image = painter->GetDrawPosition({world.x, world.y});
        const int d = static_cast<int>(painter->RenderTextureQuality);
        return painter->Mask()->At(static_cast<int>(image.x) / d, static_cast<int>(painter->ImageSize().y - image.y) / d);
    }

    engine::Camera* camera = nullptr;
    engine::SceneObject *picture = nullptr, *brush = nullptr, *trace = nullptr;
    GeometryContainer* container = nullptr;
    TracePainter* painter = nullptr;
    TraceInput* input = nullptr;
    std::vector<std::string> seen;
    std::vector<float> progress;
};

}  // namespace

TEST_F(TraceWorldTest, DraggingAlongContinuedStrokesFinishesThePictureWithEachEventOnce) {
    AddLine({-3, 0, 0}, {0, 0, 0});
    AddLine({0, 0, 0}, {0, 3, 0}, true);
    Frames(1);
    EXPECT_FLOAT_EQ(input->GetProgress(), 0);
    EXPECT_EQ(BrushAt(), (Vec3{-3, 0, 0}));
    Drag({-3, 0, 0}, {{-1.5f, 0.2f, 0}});
    // The path is 3 + 3 = 6 units long. The finger at (-1.5, 0.2) has its foot at (-1.5, 0), 1.5
    // units along, which gives 0.25.
    EXPECT_NEAR(input->GetProgress(), 0.25, 0.05);  // the brush follows the finger's foot on the path
    Touch(engine::RawTouchKind::Move, {0.05f, 0, 0});
    // Drag opens with another Down of the same finger, which must not count as a new start. It
    // ends 0.2 beyond the stroke, and the brush stops at the end point.
    Drag({0.05f, 0, 0}, {{0, 3.2f, 0}});
    EXPECT_TRUE(input->IsFinished());
    EXPECT_FLOAT_EQ(progress.back(), 1);
    EXPECT_EQ(BrushAt(), (Vec3{0, 3, 0}));
    Touch(engine::RawTouchKind::Up, {0, 3.2f, 0});
    // One touch: one start, no cancel after the finish, the mouse's view of it adding nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "finish", "finish", "all"}));
    // A finished picture no longer moves its brush, even for a touch right on it.
    Drag({0, 3, 0}, {{0, -3, 0}});
    EXPECT_EQ(BrushAt(), (Vec3{0, 3, 0}));
    // The small allowance is for rounding; progress must otherwise never fall.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1] - 1e-6f);
    // The painter stamped along the way.
    EXPECT_GT(CoverageAt({-2, 0, 0}), 0);
    EXPECT_GT(CoverageAt({0, 2, 0}), 0);
    EXPECT_EQ(CoverageAt({2, -2, 0}), 0);
}

TEST_F(TraceWorldTest, OnlyATouchOnTheBrushStartsAndOnlyForwardMovesIt) {
    AddLine({-3, 0, 0}, {3, 0, 0});
    Frames(1);
    // The finger runs the full length of the stroke but 2 units above it, so it never takes hold
    // of the brush.
    Drag({-3, 2, 0}, {{3, 2, 0}});  // beside the brush's touch area
    EXPECT_EQ(BrushAt(), (Vec3{-3, 0, 0}));
    EXPECT_TRUE(seen.empty());
    Touch(engine::RawTouchKind::Up, {3, 2, 0});
    EXPECT_TRUE(seen.empty());  // a touch that owned nothing cancels nothing
    Drag({-3, 0, 0}, {{-4, 0, 0}});  // backwards
    EXPECT_EQ(BrushAt(), (Vec3{-3, 0, 0}));
    // Still the same touch, as no Up came between: after going backwards it can pull the brush
    // forward again, and the log shows a single start.
    Drag({-4, 0, 0}, {{0, 0, 0}});
    Touch(engine::RawTouchKind::Up, {0, 0, 0});
    EXPECT_NEAR(BrushAt().x, 0, 0.05);
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "cancel"}));
    // The next touch goes on from there.
    Drag({0, 0, 0}, {{1, 0, 0}});
    EXPECT_NEAR(BrushAt().x, 1, 0.05);
    EXPECT_EQ(Count("start"), 2);
}

TEST_F(TraceWorldTest, AFingerTooFarFromTheBrushBreaksTheDragOnce) {
    AddLine({-3, 0, 0}, {3, 0, 0});
    input->BreakRange = 2;
    Frames(1);
    // The finger rises 0.3 units a step while its foot stays on the stroke's start, so the seventh
    // step, at 2.1, passes the range of 2. The moves after it must not report a second brake.
    Drag({-3, 0, 0}, {{-3, 3, 0}, {0, 3, 0}});
    EXPECT_EQ(Count("brake"), 1);
    EXPECT_FALSE(input->IsDragging());
    EXPECT_EQ(BrushAt(), (Vec3{-3, 0, 0}));
}

TEST_F(TraceWorldTest, ALiftedStrokeGlidesToTheNextStartAndWaitsForANewTouch) {
    AddLine({-3, 0, 0}, {-1, 0, 0});
    AddLine({1, 0, 0}, {3, 0, 0});
    AddMover(1);
    Frames(1);
    // The ninth step is at -1.02 and the tenth at -0.8, so the stroke finishes, and the glide
    // begins, on the very last move.
    Drag({-3, 0, 0}, {{-0.8f, 0, 0}});
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "finish"}));
    // Half of the one-second glide that speed 1 gives.
    Frames(30);
    EXPECT_FALSE(painter->CanDraw());  // no painting while gliding
    EXPECT_GT(BrushAt().x, -1);
    EXPECT_LT(BrushAt().x, 1);
    Touch(engine::RawTouchKind::Move, {3, 0, 0});  // the old touch no longer drags
    Touch(engine::RawTouchKind::Up, {3, 0, 0});
    EXPECT_EQ(seen.size(), 2u);  // and its lift cancels nothing
    // With the two touch frames this makes 62 frames since the glide began, just over the 60 it
    // takes.
    Frames(30);
    EXPECT_EQ(BrushAt(), (Vec3{1, 0, 0}));
    EXPECT_TRUE(painter->CanDraw());
    Drag({1, 0, 0}, {{3.2f, 0, 0}});
    EXPECT_TRUE(input->IsFinished());
    EXPECT_EQ(Count("start"), 2);
}

TEST_F(TraceWorldTest, GlidesLastOneOverSpeedAndNeverLongerThanTwoSeconds) {
    // A glide takes 1 / speed seconds whatever its length: speed 2 gives 0.5 s, and speed 1 gives
    // 1 s over both 3 units and 1. Zero and negative speeds end at the cap of 2 s.
    struct Case {
        float speed, length, seconds;
    } cases[] = {{1, 3, 1}, {1, 1, 1}, {2, 3, 0.5f}, {0, 3, 2}, {-4, 3, 2}};
    for (const Case& c : cases) {
        auto* mover = Make("Glider")->AddComponent<TraceBrushMover>();
        mover->Speed = c.speed;
        mover->Init(brush);
        mover->StartMove(0, {0, 0, 0}, 1, {c.length, 0, 0});
        double t = 0;
        // The limit of 5 s turns a glide that never ends into a failed check instead of a hanging
        // test.
        while (mover->IsBusy() && t < 5) {
            Frames(1);
            // No TraceInput drives this mover, so the test advances it by hand once a frame.
            mover->Move();
            t += 1.0 / 60;
        }
        // Allows one and a half frames, since the end can only be noticed on a whole frame.
        EXPECT_NEAR(t, c.seconds, 1.5 / 60) << "speed " << c.speed << " over " << c.length;
        EXPECT_EQ(BrushAt(), (Vec3{c.length, 0, 0}));
        engine::Engine::Current().Destroy(&mover->gameObject());
    }
}

TEST_F(TraceWorldTest, StrokesWithoutLengthNeitherBlockThePathNorMakeProgressNaN) {
    AddLine({-3, 0, 0}, {0, 0, 0});
    AddLine({0, 0, 0}, {0, 0, 0}, true);  // two sample points in one place
    AddLine({0, 0, 0}, {2, 0, 0}, true);
    Frames(1);
    // The total is 3 + 0 + 2 units. The brush has to step across the empty stroke at the origin
    // within the same drag to reach the end.
    Drag({-3, 0, 0}, {{2.2f, 0, 0}});
    EXPECT_TRUE(input->IsFinished());
    EXPECT_FLOAT_EQ(input->GetProgress(), 1);
}

TEST_F(TraceWorldTest, APictureOfNoLengthReportsZeroThenOne) {
    AddLine({1, 1, 0}, {1, 1, 0});
    Frames(1);
    // The total length is 0, so a plain division of distance by length would be 0 / 0, which is
    // NaN.
    EXPECT_EQ(input->GetProgress(), 0);
    Drag({1, 1, 0}, {{1.3f, 1, 0}});
    EXPECT_TRUE(input->IsFinished());
    EXPECT_EQ(input->GetProgress(), 1);
    // Checks every value reported on the way, not just the final one.
    for (float p : progress) EXPECT_FALSE(std::isnan(p));
}

TEST_F(TraceWorldTest, ADotCompletesOnTouchDown) {
    auto* dot = Make("Dot", trace)->AddComponent<Dot>();
    dot->Start = dot->End = {2, 2, 0};
    container->Objects.push_back(dot);
    Frames(1);
    // A single Down with no move has to be enough, since a dot offers no length to drag along.
    Touch(engine::RawTouchKind::Down, {2, 2, 0});
    EXPECT_TRUE(input->IsFinished());
    EXPECT_EQ(Count("all"), 1);
    EXPECT_FLOAT_EQ(progress.back(), 1);
}

TEST_F(TraceWorldTest, StampsFollowTheQualityAndKeepTheirSize) {
    // One unit is 100 picture pixels: High lays a stamp for each pixel, Low for every fourth, so
    // 25. Two equal points still leave one stamp, while a single point is no line and leaves none.
    struct Case {
        TracePainter::Quality quality;
        std::vector<Vec2> line;
        int stamps;
    } cases[] = {
        {TracePainter::Quality::High, {{0, 0}, {1, 0}}, 100},  // 100 picture pixels
        {TracePainter::Quality::Low, {{0, 0}, {1, 0}}, 25},
        {TracePainter::Quality::High, {{0, 0}, {0, 0}}, 1},
        {TracePainter::Quality::High, {{0, 0}}, 0},
    };
    for (const Case& c : cases) {
        engine::SceneObject* o = Make("Painter");
        auto* p = o->AddComponent<TracePainter>();
        p->TraceObject = picture;
        p->BrushObject = brush;
        p->RenderTextureQuality = c.quality;
        // Lets the new painter set itself up before anything is queued; the frame after queueing
        // draws the stamps that are counted.
        Frames(1);
        p->AddToRenderQueue(c.line);
        Frames(1);
        EXPECT_EQ(p->LastStampCount(), c.stamps) << static_cast<int>(c.quality);
        engine::Engine::Current().Destroy(o);
        // Each painter takes over the picture's sprite: give it back its own for the next one.
        picture->GetComponent<engine::SpriteRenderer>()->sprite = engine::Sprite::Whole(
            "reveal", engine::Texture::Create(800, 800, {255, 0, 0, 255}), {0.5f, 0.5f}, 100);
    }
}

TEST_F(TraceWorldTest, TheMaskIsThePictureDividedByTheQuality) {
    // Replaced before the first frame, because the painter takes the mask's size from the picture
    // when it starts.
    picture->GetComponent<engine::SpriteRenderer>()->sprite =
        engine::Sprite::Whole("wide", engine::Texture::Create(1024, 768), {0.5f, 0.5f}, 100);
    painter->RenderTextureQuality = TracePainter::Quality::Medium;
    Frames(1);
    ASSERT_NE(painter->Mask(), nullptr);
    // Medium divides by 2: 1024 x 768 becomes 512 x 384.
    EXPECT_EQ(painter->Mask()->Width(), 512);
    EXPECT_EQ(painter->Mask()->Height(), 384);
}

TEST_F(TraceWorldTest, PolylinesQueuedWhileDrawingIsOffArePaintedWhenItIsBackOn) {
    Frames(1);
    painter->SetCanDraw(false);
    painter->AddToRenderQueue({{-2, 0}, {2, 0}});
    // Several frames pass with drawing off, so the queue must neither be painted nor dropped in
    // the meantime.
    Frames(3);
    EXPECT_EQ(CoverageAt({0, 0, 0}), 0);
    painter->SetCanDraw(true);
    Frames(1);
    EXPECT_GT(CoverageAt({0, 0, 0}), 0);
}

TEST_F(TraceWorldTest, TheFillerRepaintsUpToAProgressAndBreaksBeforeLiftedStrokes) {
    AddLine({-3, 0, 0}, {-1, 0, 0});
    AddLine({1, 0, 0}, {3, 0, 0});
    auto* filler = trace->AddComponent<TraceFiller>();
    filler->TracePainter = painter;
    filler->GeometryContainer = container;
    Frames(1);
    painter->Fill();  // a full picture first: the repaint must start from nothing, in one frame
    // Set to an impossible index, so the checks below prove that UpdateProgress wrote both.
    int geometry = -1, point = -1;
    // The strokes are 2 units each and the gap between them does not count, so 0.5 of 4 units is
    // exactly where the first ends and the second begins. The result is the later one: stroke 1,
    // point 0.
    filler->UpdateProgress(0.5f, geometry, point);
    Frames(1);
    EXPECT_EQ(geometry, 1);
    EXPECT_EQ(point, 0);
    EXPECT_EQ(BrushAt(), (Vec3{1, 0, 0}));
    EXPECT_GT(CoverageAt({-2, 0, 0}), 0);
    EXPECT_EQ(CoverageAt({0, 0, 0}), 0);  // no line across the lift
    EXPECT_GT(CoverageAt({1, 0, 0}), 0);  // the second stroke up to its start
    EXPECT_EQ(CoverageAt({2, 0, 0}), 0);
    // Going on to the full progress must still leave the gap between the strokes unpainted.
    filler->UpdateProgress(1);
    Frames(1);
    EXPECT_EQ(BrushAt(), (Vec3{3, 0, 0}));
    EXPECT_GT(CoverageAt({2, 0, 0}), 0);
    EXPECT_EQ(CoverageAt({0, 0, 0}), 0);
    // Takes a stroke's index instead of a share of the length. Going back from the end also shows
    // that the repaint drops old paint: (2, 0) was covered a moment ago.
    filler->UpdateGeometryProgress(1);
    Frames(1);
    EXPECT_EQ(BrushAt(), (Vec3{1, 0, 0}));  // on the stroke's start, the one before painted
    EXPECT_GT(CoverageAt({-2, 0, 0}), 0);
    EXPECT_EQ(CoverageAt({2, 0, 0}), 0);
    // The picture is partly painted here, so a Clear that lost to the Fill, or did nothing, would
    // leave paint at (-2, 0).
    painter->Fill();
    painter->Clear();  // in the same frame: the clear wins
    Frames(1);
    EXPECT_EQ(CoverageAt({-2, 0, 0}), 0);
}

}  // namespace trace_input_paint_test
