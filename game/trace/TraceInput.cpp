/*
 * Turns touches into steps of a cursor, geometryIndex and pointIndex, along the sampled path and
 * keeps the brush beside it. An update either advances a busy BrushMover or reads the touches: a
 * press on the brush opens a drag, each movement runs OnPress, and a release ends in OnUp. OnPress
 * repeats CheckTracePath until no step is left; TryMoveForward and TryMoveBack change the cursor,
 * raise the stroke events and collect drawPositions, which Queue hands to the painter as one
 * polyline. fingerId and dragStarted are separate states, since a touch can stay owned after its
 * drag has ended.
 */
#include "trace/TraceInput.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "trace/MathHelper.h"

using engine::Vec2;
using engine::Vec3;
using MathHelper::Xy;

void TraceInput::Fields(engine::FieldVisitor& v) {
    v("Camera", Camera);
    v("TracePainter", TracePainter);
    v("GeometryContainer", GeometryContainer);
    v("BrushMover", BrushMover);
    v("MoveDirection", MoveDirection);
    v("ConnectRadius", ConnectRadius);
    v("BreakRange", BreakRange);
    v("UpdateOnDown", UpdateOnDown);
    v("rotateBrush", rotateBrush);
}

// Being const, this cannot fill the cached ranges, so before InitRanges has run it builds a
// temporary table for the progress value.
void TraceInput::RuntimeState(engine::StateWriter& w) const {
    w.Number("progress", rangesInited ? ProgressWith(geometryRanges)
                                      : ProgressWith(Segments() ? TracePath::BuildRanges(*Segments()) : std::vector<GeometryRange>{}));
    w.Count("geometryIndex", geometryIndex);
    w.Count("pointIndex", pointIndex);
    w.Flag("finished", finished);
    w.Flag("dragStarted", dragStarted);
    w.Point("currentPoint", CurrentPoint());
    w.Point("nextPoint", NextPoint());
}

// Null stands both for a missing container and for an empty path, so callers that get a pointer
// may index the first stroke.
const TracePath::Segments* TraceInput::Segments() const {
    const ::GeometryContainer* c = GeometryContainer.get();
    return c && !c->SegmentsData.empty() ? &c->SegmentsData : nullptr;
}

engine::SceneObject* TraceInput::Brush() const {
    return TracePainter && TracePainter->BrushObject ? TracePainter->BrushObject.get() : nullptr;
}

Vec3 TraceInput::BrushPosition() const { return Brush() ? Brush()->transform().position() : Vec3{}; }

// Path points only steer x and y; the brush keeps its own z, and with it its depth in the scene.
void TraceInput::MoveBrush(Vec3 position) {
    if (engine::SceneObject* brush = Brush()) brush->transform().SetPosition({position.x, position.y, BrushPosition().z});
}

Geometry* TraceInput::CurrentGeometry() const {
    const auto* s = Segments();
    return s && geometryIndex < static_cast<int>(s->size()) ? (*s)[static_cast<size_t>(geometryIndex)].Object.get() : nullptr;
}
Vec3 TraceInput::PreviousPoint() const { return Segments() ? TracePath::PreviousPoint(*Segments(), {geometryIndex, pointIndex}) : Vec3{}; }
Vec3 TraceInput::CurrentPoint() const { return Segments() ? TracePath::CurrentPoint(*Segments(), {geometryIndex, pointIndex}) : Vec3{}; }
Vec3 TraceInput::NextPoint() const { return Segments() ? TracePath::NextPoint(*Segments(), {geometryIndex, pointIndex}) : Vec3{}; }
int TraceInput::LastGeometryIndex() const { return Segments() ? static_cast<int>(Segments()->size()) - 1 : -1; }
int TraceInput::LastPointIndex() const { return Segments() ? TracePath::LastPointIndex(*Segments(), {geometryIndex, pointIndex}) : 0; }
// Without segments this is true, because the last point index falls back to 0 and the stroke count
// to 0. Forward steps are then refused.
bool TraceInput::IsAllFiguresFinished() const {
    return pointIndex >= LastPointIndex() && geometryIndex + 1 >= (Segments() ? static_cast<int>(Segments()->size()) : 0);
}

void TraceInput::OnStart() {
    if (!Camera) Camera = engine::Camera::main();
    if (Camera && !Camera->orthographic) {
        engine::log::Warning("Camera should be orthographic! Fixing it...");
        Camera->orthographic = true;
    }
    if (TraceBrushMoverBase* mover = BrushMover.get()) {
        mover->Init(Brush());
        UpdateBrushMoverAngle();
        // The cursor already stands on the stroke the brush is heading for, so both angles are
        // taken from there. Drawing is switched off so that the glide between strokes leaves no
        // paint.
        mover->OnMoveStarted = [this] {
            UpdateAngle();
            UpdateBrushMoverAngle();
            if (TracePainter) TracePainter->SetCanDraw(false);
        };
        mover->OnMoveFinished = [this] {
            UpdateAngle();
            if (TracePainter) TracePainter->SetCanDraw(true);
        };
    }
    // The request flag is dropped before the rebuild, and the rebuild comes before
    // SetBrushPosition, which does nothing while there are no segments.
    if (GeometryContainer && GeometryContainer->SegmentsData.empty() && GeometryContainer->UpdateSegmentsData) {
        GeometryContainer->UpdateSegmentsData = false;
        GeometryContainer->UpdateSegments();
    }
    SetBrushPosition();
}

void TraceInput::OnUpdate() {
    // Touches are not read while the brush glides, so no drag can start from a place between two
    // strokes.
    if (BrushMover && BrushMover->IsBusy()) {
        BrushMover->Move();
        return;
    }
    // Reversing the direction makes a finished picture traceable again: what was the end is now
    // the start.
    if (MoveDirection != previousMoveForward) {
        finished = false;
        previousMoveForward = MoveDirection;
    }
    UpdateInput();
}

Vec2 TraceInput::ToPath(Vec2 screen) const {
    const engine::Camera* camera = Camera.get();
    if (!camera) return screen;
    return Xy(camera->ScreenToWorldPoint({screen.x, screen.y, 0}));
}

void TraceInput::UpdateInput() {
    for (const engine::Touch& touch : engine::Input().Touches()) {
        if (touch.phase == engine::TouchPhase::Began) {
            // While one finger owns the drag, further presses are ignored.
            if (fingerId != -1) continue;
            clickPosition = ToPath(touch.position);
            if (OnDown()) fingerId = touch.fingerId;  // a touch that misses the brush owns nothing
            continue;
        }
        if (touch.fingerId != fingerId) continue;
        clickPosition = ToPath(touch.position);
        // A touch whose drag was broken or completed is still tracked here until it lifts, but its
        // movement no longer pulls the brush.
        if (dragStarted && touch.phase == engine::TouchPhase::Moved) OnPress();
        if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
            // Ownership is released before OnUp raises its event, so handlers already see no
            // finger attached.
            fingerId = -1;
            OnUp();
        }
    }
}

bool TraceInput::OnDown() {
    if (!Brush() || !TracePainter) return false;
    const Vec2 size = TracePainter->BrushBoundsSize() + TracePainter->BrushExtraBounds;
    const Vec2 p = Xy(BrushPosition());
    // The touch area is a box centred on the brush, unaffected by its rotation. With a size of 1
    // by 1 plus 0.2 extra each way, a press up to 0.6 away on each axis counts.
    if (std::fabs(clickPosition.x - p.x) > size.x * 0.5f || std::fabs(clickPosition.y - p.y) > size.y * 0.5f) return false;
    OnDownProcess(clickPosition);
    return true;
}

void TraceInput::OnDownProcess(Vec2 click) {
    if (!finished) Raise(OnGeometryStart);
    dragStarted = true;
    // Remembering where on the brush the finger landed keeps the brush from jumping to the finger;
    // the offset is subtracted from every later target.
    dragOffset = click - Xy(BrushPosition());
    if (UpdateOnDown && TracePainter) {
        // The point is given twice because the painter drops polylines of fewer than two points.
        TracePainter->AddToRenderQueue({click, click});
        TracePainter->UpdateOnce = true;
    }
    // A dot is completed by the press itself, without waiting for a movement.
    if (const Geometry* g = CurrentGeometry(); g && g->CurveType() == Geometry::Type::Dot) SetDot();
}

void TraceInput::SetDot() {
    Vec3 position = BrushPosition();
    // The finger's point on the path, so a dot with two distinct points is reached where it is touched.
    const Vec3 moving{clickPosition.x - dragOffset.x, clickPosition.y - dragOffset.y, 0};
    if (MoveDirection == Move::Forward && !IsAllFiguresFinished()) {
        TryMoveForward(moving, position);
        UpdateOnce(position);
    } else if (MoveDirection == Move::Backward) {
        TryMoveBack(moving, position);
        UpdateOnce(position);
    }
}

// Finishes a dot's press in one go: brush, progress and paint are updated, then OnUp closes the
// drag. The painter's flag is needed because drawPositions may hold just this one point, which the
// queue would drop.
void TraceInput::UpdateOnce(Vec3 newPosition) {
    MoveBrush(newPosition);
    RaiseProgress();
    drawPositions.push_back(Xy(newPosition));
    Queue();
    OnUp();
    if (TracePainter) TracePainter->UpdateOnce = true;
}

void TraceInput::Queue() {
    if (TracePainter) TracePainter->AddToRenderQueue(drawPositions);
    drawPositions.clear();
}

void TraceInput::OnPress() {
    if (!Segments()) {
        engine::log::Warning("Can't find segments data!");
        return;
    }
    Vec3 position = BrushPosition();
    // The distance is measured to the brush, not to the grabbed spot, so an off-centre grab uses
    // up part of the range. Breaking leaves fingerId set: the finger must lift and press again.
    if (BreakRange != -1 && Vec2::Distance(clickPosition, Xy(position)) > BreakRange) {
        OnBrake.Raise();
        dragStarted = false;
        return;
    }
    drawPositions.push_back(Xy(position));
    // A fast finger can pass several sample points in one frame. Each round moves the cursor by
    // one point at most, and the gate is tested again with the new neighbours.
    for (int i = 0; i < MaxIterationsCount; ++i) {
        const Vec2 target = clickPosition - dragOffset;
        if (!CheckTracePath({target.x, target.y, 0}, position)) break;
    }
    // Once a glide has begun the mover owns the brush, and setting the position here would pull it
    // off its course.
    if (!BrushMover || !BrushMover->IsBusy()) {
        // dragStarted is false after a jump to another stroke; adding the new position then would
        // paint a line across the gap.
        if (dragStarted && !MathHelper::Same(position, BrushPosition())) drawPositions.push_back(Xy(position));
        MoveBrush(position);
        UpdateAngle();
        RaiseProgress();
    }
    Queue();
}

// A release raises OnGeometryCancel unless the whole picture is finished, but the cursor keeps its
// place, so the next drag goes on from there.
void TraceInput::OnUp() {
    if (!finished) Raise(OnGeometryCancel);
    dragStarted = false;
    dragOffset = {};
}

namespace {
// The direction gate: open when `position` lies beyond the perpendicular through `cur`, on the side
// of `toward`. A segment without length has no direction to open it with: it is stepped over.
bool GateOpen(Vec3 cur, Vec3 toward, Vec3 position) {
    if (MathHelper::Distance2D(cur, toward) <= TraceInput::Eps) return true;
    // With cur at (0, 0) and toward at (1, 0), a finger at x = 0.3 opens the gate and one at x =
    // -0.3 keeps it closed.
    const auto ab = MathHelper::GetPerpendiculars(Xy(cur), Xy(toward));
    return MathHelper::HalfSpace(ab[0], ab[1], Xy(position));
}
}  // namespace

bool TraceInput::CheckTracePath(Vec3 position, Vec3& newPosition) {
    if (MoveDirection == Move::Forward)
        return GateOpen(CurrentPoint(), NextPoint(), position) && !IsAllFiguresFinished() &&
               TryMoveForward(position, newPosition);
    // Back at the very first point there is nothing left to un-trace.
    return GateOpen(CurrentPoint(), PreviousPoint(), position) && !(geometryIndex == 0 && pointIndex == 0) &&
           TryMoveBack(position, newPosition);
}

// Pulls the brush along the segment cur to next and advances the cursor once the pulled point is
// within R of next. With cur (0, 0), next (1, 0) and R = 0.1, a finger at (0.5, 0.02) only moves
// the brush to (0.5, 0), while one at (0.95, 0.02) leaves 0.05 and takes the step. True asks the
// caller for another round.
bool TraceInput::TryMoveForward(Vec3 movingPosition, Vec3& position) {
    const float R = ConnectRadius;
    const Vec3 prev = PreviousPoint(), cur = CurrentPoint(), next = NextPoint();
    const float d = MathHelper::NearestPointOnLine(cur, cur - next, movingPosition);
    // With the finger R or more off the line, the previous point stands in, so a step is then
    // possible only where the samples lie closer together than R.
    Vec3 candidate = prev;
    if (d < R) {
        const Vec3 p = MathHelper::NearestPointOnFiniteLine(cur, next, movingPosition);
        if ((p - next).Length() < (position - next).Length()) position = p;  // never back within a segment
        candidate = p;
    }
    if (MathHelper::Distance2D(candidate, next) >= R) return false;
    ++pointIndex;
    if (pointIndex < LastPointIndex()) {
        position = CurrentPoint();
        drawPositions.push_back(Xy(position));
        return true;
    }
    if (IsAllFiguresFinished()) {
        position = NextPoint();
        drawPositions.push_back(Xy(position));
        // The state is settled before the events go out, so handlers that ask see the picture as
        // finished.
        finished = true;
        dragStarted = false;
        Raise(OnGeometryFinish);
        Raise(OnAllGeometryFinish);
        return false;
    }
    // Raise passes the stroke under the cursor, so this must come before geometryIndex moves on;
    // strokeEnd is read early for the same reason.
    Raise(OnGeometryFinish);
    const Vec3 strokeEnd = CurrentPoint();
    ++geometryIndex;
    pointIndex = 0;
    const Geometry* g = CurrentGeometry();
    // ShouldContinue is read from the stroke being entered: the later stroke of a pair decides
    // whether the drag crosses into it.
    dragStarted = g && g->ShouldContinue;
    if (dragStarted) {
        position = CurrentPoint();
        drawPositions.push_back(Xy(position));
        return true;
    }
    const float z = BrushPosition().z;
    const Vec3 start = CurrentPoint();
    if (BrushMover) {
        BrushMover->StartMove(geometryIndex - 1, {strokeEnd.x, strokeEnd.y, z}, geometryIndex, {start.x, start.y, z});
        fingerId = -1;  // the touch no longer owns the drag: the next stroke needs a new one
    } else {
        position = start;
    }
    // The polyline is closed at the old stroke's end, since the position handed back may lie short
    // of it or already on the next stroke.
    drawPositions.push_back(Xy(strokeEnd));
    dragStarted = false;
    return false;
}

// Mirrors TryMoveForward towards the previous point. Reaching point 0 completes a stroke in this
// direction, and the cursor then goes to the last point of the stroke before it.
bool TraceInput::TryMoveBack(Vec3 movingPosition, Vec3& position) {
    const float R = ConnectRadius;
    const Vec3 prev = PreviousPoint(), cur = CurrentPoint(), next = NextPoint();
    const float d = MathHelper::NearestPointOnLine(cur, cur - prev, movingPosition);
    Vec3 candidate = next;
    if (d < R) {
        position = MathHelper::NearestPointOnFiniteLine(cur, prev, movingPosition);
        candidate = position;
    }
    if (MathHelper::Distance2D(candidate, prev) >= R) return false;
    const Geometry* stroke = CurrentGeometry();
    // Read before the cursor changes: the flag of the stroke being left tells whether it was
    // joined to the one before.
    const bool sc = stroke && stroke->ShouldContinue;
    --pointIndex;
    if (pointIndex > 0) {
        position = CurrentPoint();
        if (!sc) drawPositions.push_back(Xy(position));
        return dragStarted;
    }
    if (!sc) {
        Raise(OnGeometryCancel);
        dragStarted = false;
    }
    Raise(OnGeometryFinish);
    --geometryIndex;
    // Passing the first stroke ends the backward trace; the cursor is put back to a valid place
    // before the event reads it.
    if (geometryIndex < 0) {
        geometryIndex = 0;
        pointIndex = 0;
        finished = true;
        position = CurrentPoint();
        Raise(OnAllGeometryFinish);
        return false;
    }
    // geometryIndex must already name the earlier stroke, as LastPointIndex depends on it.
    pointIndex = LastPointIndex();
    if (sc) {
        position = CurrentPoint();
        return dragStarted;
    }
    const auto& segments = *Segments();
    const Vec3 first = segments[static_cast<size_t>(geometryIndex + 1)].Points.front();
    const float z = BrushPosition().z;
    if (BrushMover) {
        const Vec3 last = CurrentPoint();
        BrushMover->StartMove(geometryIndex + 1, {first.x, first.y, z}, geometryIndex, {last.x, last.y, z});
        fingerId = -1;
    } else {
        position = CurrentPoint();
    }
    drawPositions.push_back(Xy(first));
    Raise(OnGeometryCancel);
    dragStarted = false;
    return false;
}

void TraceInput::SetBrushPosition() {
    if (!Segments()) return;
    MoveBrush(CurrentPoint());
    UpdateAngle();
}

// Sets only the cursor and the finished flag; the brush stays where it is until SetBrushPosition.
// The stroke is clamped first because the limit for the point depends on it, and std::max keeps
// the clamp's upper bound from falling below 0 on an empty path.
void TraceInput::SetProgress(int geometry, int point) {
    const int count = Segments() ? static_cast<int>(Segments()->size()) : 0;
    geometryIndex = std::clamp(geometry, 0, std::max(count - 1, 0));
    pointIndex = std::clamp(point, 0, LastPointIndex());
    finished = geometryIndex == count - 1 && pointIndex == LastPointIndex();
}

// The table is kept until this is called again, so a path whose points change needs a new call.
void TraceInput::InitRanges() {
    if (!Segments()) return;
    geometryRanges = TracePath::BuildRanges(*Segments());
    rangesInited = true;
}

float TraceInput::GetProgress() {
    if (!rangesInited) InitRanges();
    return ProgressWith(geometryRanges);
}

float TraceInput::ProgressWith(const std::vector<GeometryRange>& ranges) const {
    const auto* segments = Segments();
    // A table with another number of strokes than the path cannot be indexed by the cursor, so
    // progress falls back to all or nothing.
    if (!segments || ranges.size() != segments->size()) return finished ? 1.0f : 0.0f;
    // Taking Eps off the total lets a sum that rounds slightly low still reach 1; the clamp below
    // cuts the excess.
    const float total = ranges.back().End - Eps;
    // A picture without length has no fraction: it is all done or not at all.
    if (!(total > 0)) return finished ? 1.0f : 0.0f;
    const auto& points = (*segments)[static_cast<size_t>(geometryIndex)].Points;
    // Adds the stroke's start, its passed segments and the brush's distance from the current
    // point. A stroke starting at 3, 0.5 of passed segments and a brush 0.1 further give 3.6,
    // about 0.9 of a total of 4.
    float length = ranges[static_cast<size_t>(geometryIndex)].Start;
    for (int i = 1; i <= pointIndex && i < static_cast<int>(points.size()); ++i)
        length += MathHelper::Distance2D(points[static_cast<size_t>(i - 1)], points[static_cast<size_t>(i)]);
    length += MathHelper::Distance2D(CurrentPoint(), BrushPosition());
    const float progress = length / total;
    return std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : (finished ? 1.0f : 0.0f);
}

// The angle points from the next point back to the current one: a path running to the right gives
// 180 degrees before the offset.
float TraceInput::PathAngle() const {
    const Vec3 cur = CurrentPoint(), next = NextPoint();
    return std::atan2(cur.y - next.y, cur.x - next.x) * engine::kRad2Deg + (TracePainter ? TracePainter->BrushAngleOffset() : 0);
}

void TraceInput::UpdateAngle() {
    if (!TracePainter || !TracePainter->SetBrushAngleFollowPath() || !rotateBrush || !Brush()) return;
    engine::Transform& t = Brush()->transform();
    const Vec3 e = t.localEulerAngles();
    t.SetLocalEulerAngles({e.x, e.y, PathAngle()});
}

void TraceInput::UpdateBrushMoverAngle() {
    if (!BrushMover) return;
    if (TracePainter && TracePainter->SetBrushAngleFollowPath())
        BrushMover->EnableFollowingPath(PathAngle());
    else
        BrushMover->DisableFollowingPath();
}

TOBBI_REGISTER_COMPONENT(TraceInput);
