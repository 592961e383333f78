/*
 * Measures the string's height in each late update and reacts at two levels. Above the detector it
 * asks the manager for the next picture, using the picture's one-time request; above the destroyer
 * it removes the balloon and the picture root. Nothing happens until the rope on the same object
 * may simulate.
 */
#include "trace/trace_to_pop/RopeEndTraceBalloon.h"

#include <algorithm>

#include "balloons/core/Rope.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/render/LineRenderer.h"
#include "trace/trace_to_pop/TraceBalloonTapHandler.h"
#include "trace/trace_to_pop/TraceObjScript.h"
#include "trace/trace_to_pop/TraceToPopManager.h"

void RopeEndTraceBalloon::Fields(engine::FieldVisitor& v) {
    v("traceBalloonTapHandlerScript", traceBalloonTapHandlerScript);
    v("detectorY", detectorY);
    v("destroyerY", destroyerY);
}

void RopeEndTraceBalloon::RuntimeState(engine::StateWriter& w) const { w.Flag("detectorDone", detectorDone); }

float RopeEndTraceBalloon::EndHeight() const {
    const auto* line = GetComponent<engine::LineRenderer>();
    if (line && line->positionCount() > 0) {
        float lowest = line->GetPosition(0).y;
        for (int i = 1; i < line->positionCount(); ++i) lowest = std::min(lowest, line->GetPosition(i).y);
        return lowest;
    }
    const TraceBalloonTapHandler* balloon = traceBalloonTapHandlerScript.get();
    return balloon ? balloon->transform().position().y : transform().position().y;
}

void RopeEndTraceBalloon::OnLateUpdate() {
    const Rope* rope = GetComponent<Rope>();
    if (!rope || !rope->canSimulate) return;  // still being traced
    const float y = EndHeight();
    TraceBalloonTapHandler* balloon = traceBalloonTapHandlerScript.get();
    engine::Transform* parent = transform().parent();
    TraceObjScript* picture = parent ? parent->gameObject().GetComponent<TraceObjScript>() : nullptr;
    if (!detectorDone && y > detectorY) {
        // Set even when the pop has already taken the request, so the detector reacts once per
        // string.
        detectorDone = true;
        TraceToPopManager* manager = TraceToPopManager::Instance.get();
        if (manager && picture && picture->TakeNextPictureRequest()) manager->RestartGame(0);
    }
    if (y > destroyerY && parent) {
        if (balloon) engine().Destroy(&balloon->gameObject());
        engine().Destroy(&parent->gameObject());
    }
}

TOBBI_REGISTER_COMPONENT(RopeEndTraceBalloon);
