/*
 * Keeps the references of one picture and passes its events on. The manager reads the references
 * when it places the picture, and is told from here when tracing is complete or the tutorial hand
 * should go. The done flag and the one-time request for a next picture live here, so they belong
 * to the picture and not to the manager.
 */
#include "trace/trace_to_pop/TraceObjScript.h"

#include <string>
#include <utility>

#include "engine/content/ComponentRegistry.h"
#include "trace/trace_to_pop/TraceBalloonTapHandler.h"
#include "trace/trace_to_pop/TraceToPopManager.h"

void TraceObjScript::Fields(engine::FieldVisitor& v) {
    v("_traceInput", _traceInput);
    v("_balloonAnchor", _balloonAnchor);
    v("brushObject", brushObject);
    v("ropeObject", ropeObject);
    v("brushSR", brushSR);
    v("balloon", balloon);
    v("traceObject", traceObject);
    v("backObject", backObject);
    v("pump", pump);
    v("pumpAnimator", pumpAnimator);
    v.Method("OnTracingComplete", [this] { OnTracingComplete(); });
    v.Method("Play_AirPumpIdleAnimation", [this] { Play_AirPumpIdleAnimation(); });
    v.Method("Play_AirPumpingAnimation", [this] { Play_AirPumpingAnimation(); });
}

void TraceObjScript::RuntimeState(engine::StateWriter& w) const {
    w.Flag("isTracingDone", isTracingDone);
    w.Flag("nextRequested", nextRequested_);
}

// The done flag decides the picture's later treatment: the manager's Place destroys an old picture
// without it, and DestroyBalloonOnly pops balloons only on pictures that have it.
void TraceObjScript::OnTracingComplete() {
    if (TraceToPopManager* manager = TraceToPopManager::Instance.get()) manager->OnTracingComplete();
    SetIsTracingDone(true);
}

void TraceObjScript::Play_AirPumpIdleAnimation() {
    if (pumpAnimator) pumpAnimator->Play(pumpIdleAnimConstant);
}

void TraceObjScript::Play_AirPumpingAnimation() {
    if (pumpAnimator) pumpAnimator->Play(pumpingAnimConstant);
}

// Refilled on each call, and left empty without an input, container or segment. The caller gets a
// reference to this copy, so ShowTuto can set z to 0 without touching the container's points.
std::vector<engine::Vec3>& TraceObjScript::GetPathVectors() {
    pathPoints.clear();
    if (const TraceInput* input = _traceInput.get())
        if (const ::GeometryContainer* c = input->GeometryContainer.get(); c && !c->SegmentsData.empty())
            pathPoints = c->SegmentsData.front().Points;
    return pathPoints;
}

void TraceObjScript::HideTuto() {
    if (TraceToPopManager* manager = TraceToPopManager::Instance.get()) manager->HideTutoMethod();
}

void TraceObjScript::DestroyBalloon() {
    if (engine::SceneObject* b = balloon.get())
        if (auto* tap = b->GetComponent<TraceBalloonTapHandler>()) tap->DestroyOnly();
}

// The exchange returns the old value and leaves true behind: the first call gives true, each later
// one false.
bool TraceObjScript::TakeNextPictureRequest() { return !std::exchange(nextRequested_, true); }

TOBBI_REGISTER_COMPONENT(TraceObjScript);
