#pragma once
// Lets a child drag the brush along a tracing picture. The brush never leaves the sampled path: the
// finger pulls it from sample point to sample point within a capture radius, and only in the
// tracing direction. Continued strokes are crossed without lifting the finger; before any other
// stroke the brush glides to its start and waits for a new touch. Every step goes to the painter as
// a polyline, and progress over the whole picture is reported from 0 to 1.
//
// The mouse's button and the first touch are one and the same touch in this engine, so only the
// touches are read: each press starts, moves and ends a drag once.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "trace/GeometryContainer.h"
#include "trace/TraceBrushMover.h"
#include "trace/TracePainter.h"

class TraceInput : public engine::Component {
public:
    TOBBI_COMPONENT(TraceInput)

    enum class Move : int { Forward = 0, Backward = 1 };

    static constexpr float Eps = 1e-5f;
    // Path steps one finger movement may take in one frame.
    static constexpr int MaxIterationsCount = 256;

    using Handler = engine::Event<>;
    using ProgressHandler = engine::Event<float>;
    using GeometryHandler = engine::Event<Geometry*>;

    engine::Ref<engine::Camera> Camera;
    engine::Ref<::TracePainter> TracePainter;
    engine::Ref<::GeometryContainer> GeometryContainer;
    engine::Ref<TraceBrushMoverBase> BrushMover;
    Move MoveDirection = Move::Forward;
    float ConnectRadius = 0.1f;  // path units at which the brush reaches the next sample point
    float BreakRange = -1;       // farthest the finger may be from the brush during a drag; -1: any
    bool UpdateOnDown = false;   // paint a dot where the drag starts
    bool rotateBrush = true;

    Handler OnBrake;
    GeometryHandler OnGeometryStart, OnGeometryFinish, OnGeometryCancel, OnAllGeometryFinish;
    ProgressHandler OnProgress;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;
    void OnUpdate() override;

    // The stroke under the cursor (null before the path is built) and the points around it.
    Geometry* CurrentGeometry() const;
    engine::Vec3 PreviousPoint() const;
    engine::Vec3 CurrentPoint() const;
    engine::Vec3 NextPoint() const;
    int LastGeometryIndex() const;
    int LastPointIndex() const;
    bool IsFigureFinished() const { return pointIndex >= LastPointIndex(); }
    bool IsAllFiguresFinished() const;
    bool IsFinished() const { return finished; }
    bool IsDragging() const { return dragStarted; }
    int GeometryIndex() const { return geometryIndex; }
    int PointIndex() const { return pointIndex; }

    // Puts the brush on the cursor's point.
    void SetBrushPosition();
    void SetProgress(int geometry, int point);
    void InitRanges();
    float GetProgress();

private:
    const TracePath::Segments* Segments() const;
    float ProgressWith(const std::vector<GeometryRange>& ranges) const;
    engine::SceneObject* Brush() const;
    engine::Vec3 BrushPosition() const;
    engine::Vec2 ToPath(engine::Vec2 screen) const;
    void UpdateInput();
    bool OnDown();  // false: the touch missed the brush
    void OnDownProcess(engine::Vec2 click);
    void SetDot();
    void UpdateOnce(engine::Vec3 newPosition);
    void OnPress();
    void OnUp();
    bool CheckTracePath(engine::Vec3 position, engine::Vec3& newPosition);
    bool TryMoveForward(engine::Vec3 movingPosition, engine::Vec3& position);
    bool TryMoveBack(engine::Vec3 movingPosition, engine::Vec3& position);
    float PathAngle() const;
    void UpdateAngle();
    void UpdateBrushMoverAngle();
    void MoveBrush(engine::Vec3 position);
    void Raise(GeometryHandler& event) { event.Raise(CurrentGeometry()); }
    void RaiseProgress() { OnProgress.Raise(GetProgress()); }
    void Queue();

    std::vector<engine::Vec2> drawPositions;
    engine::Vec2 clickPosition;
    engine::Vec2 dragOffset;
    Move previousMoveForward = Move::Forward;
    std::vector<GeometryRange> geometryRanges;
    bool rangesInited = false;
    bool finished = false;
    bool dragStarted = false;
    int geometryIndex = 0;
    int pointIndex = 0;
    int fingerId = -1;
};
