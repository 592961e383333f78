/*
 * Pops the released balloon and clears up its picture. A touch and DestroyOnly both end in Burst,
 * whose flag decides whether there is a sound and a request for the next picture. The string goes
 * and the picture is handed to the manager for removal in both cases.
 */
#include "trace/trace_to_pop/TraceBalloonTapHandler.h"

#include "engine/content/ComponentRegistry.h"
#include "trace/trace_to_pop/TraceObjScript.h"
#include "trace/trace_to_pop/TraceToPopManager.h"

void TraceBalloonTapHandler::OnStart() { SetPopAudioWithoutData(); }

void TraceBalloonTapHandler::OnPointerDown(engine::SceneObject*, engine::Vec3) { Burst(true); }

void TraceBalloonTapHandler::DestroyOnly() { Burst(false); }

void TraceBalloonTapHandler::Burst(bool withSound) {
    if (HasPopped()) return;
    // The parent is read first, because the balloon is detached further down and
    // ScaleDownAndDestroy still needs the picture.
    engine::Transform* parent = transform().parent();
    TraceObjScript* picture = parent ? parent->gameObject().GetComponent<TraceObjScript>() : nullptr;
    PlayPopEffect();  // the burst, and the balloon goes at the end of the frame
    if (withSound) PlayPopSound();
    if (picture && picture->GetRopeObject()) engine().Destroy(picture->GetRopeObject());
    TraceToPopManager* manager = TraceToPopManager::Instance.get();
    if (withSound && manager && picture && picture->TakeNextPictureRequest()) manager->RestartGame(0.5f);
    transform().SetParent(nullptr, true);
    if (manager && parent) manager->ScaleDownAndDestroy(parent);
}

TOBBI_REGISTER_COMPONENT(TraceBalloonTapHandler, BalloonTapHandler);
