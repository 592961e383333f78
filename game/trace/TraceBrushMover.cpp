/*
 * Moves the brush straight from one point to another in a set time. StartMove stores both ends,
 * marks the mover busy and puts the brush at the first; each Move then adds the frame time and
 * places the brush by the elapsed share. OnMoveStarted fires in the first Move, not in StartMove.
 */
#include "trace/TraceBrushMover.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

void TraceBrushMoverBase::StartMove(int, engine::Vec3 positionFrom, int, engine::Vec3 positionTo) {
    From = positionFrom;
    To = positionTo;
    isBusy = true;
}

void TraceBrushMover::Fields(engine::FieldVisitor& v) { v("Speed", Speed); }

void TraceBrushMover::RuntimeState(engine::StateWriter& w) const { w.Flag("busy", isBusy); }

// Speed 4 gives 0.25 s; 0.1 would give 10 s and is cut to 2. NaN fails the comparison and gets 2
// as well.
float TraceBrushMover::GlideSeconds() const { return Speed > 0 ? std::min(1 / Speed, kMaxGlideSeconds) : kMaxGlideSeconds; }

void TraceBrushMover::StartMove(int geometryFrom, engine::Vec3 positionFrom, int geometryTo, engine::Vec3 positionTo) {
    TraceBrushMoverBase::StartMove(geometryFrom, positionFrom, geometryTo, positionTo);
    if (!(Speed > 0) && !warned_) {
        warned_ = true;
        engine::log::Warning("TraceBrushMover: Speed must be positive; gliding in " +
                             std::to_string(kMaxGlideSeconds) + " s instead");
    }
    elapsed_ = 0;
    MoveStarted = false;
    if (engine::SceneObject* brush = BrushTransform.get()) brush->transform().SetPosition(From);
}

void TraceBrushMover::Move() {
    if (!isBusy) return;
    if (!MoveStarted) {
        MoveStarted = true;
        if (OnMoveStarted) OnMoveStarted();
    }
    elapsed_ += engine::Time::deltaTime();
    const float t = std::clamp(elapsed_ / GlideSeconds(), 0.0f, 1.0f);
    if (engine::SceneObject* brush = BrushTransform.get()) {
        brush->transform().SetPosition(engine::Vec3::Lerp(From, To, t));
        if (FollowPath) {
            const engine::Vec3 e = brush->transform().localEulerAngles();
            // The turn starts from 0, not from the brush's present angle.
            brush->transform().SetLocalEulerAngles({e.x, e.y, Angle * t});
        }
    }
    if (t < 1) return;
    if (engine::SceneObject* brush = BrushTransform.get()) brush->transform().SetPosition(To);
    MoveStarted = false;
    // Both flags are reset before the callback, so a handler can call StartMove without its new
    // state being wiped.
    isBusy = false;
    if (OnMoveFinished) OnMoveFinished();
}

TOBBI_REGISTER_COMPONENT(TraceBrushMoverBase);
TOBBI_REGISTER_COMPONENT(TraceBrushMover, TraceBrushMoverBase);
