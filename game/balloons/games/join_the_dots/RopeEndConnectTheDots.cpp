#include "balloons/games/join_the_dots/RopeEndConnectTheDots.h"

#include "balloons/games/join_the_dots/DotsBalloonTapHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "screens/ScreenBoundsManager.h"

namespace {
// The string settles in its first seconds; its end is put back where it hangs meanwhile.
constexpr float RECHECK_TIMES[] = {0, 2, 4, 6};
}  // namespace

void RopeEndConnectTheDots::Fields(engine::FieldVisitor& v) {
    v("dotsBalloonTapHandlerScript", dotsBalloonTapHandlerScript);
    v("mystartLocalPos", mystartLocalPos);
}

void RopeEndConnectTheDots::RuntimeState(engine::StateWriter& w) const { w.Flag("isDetectorDone", isDetectorDone); }

void RopeEndConnectTheDots::OnCreate() { mystartLocalPos = transform().localPosition(); }

void RopeEndConnectTheDots::OnStart() {
    for (float t : RECHECK_TIMES) Invoke("RecheckLocalPos", t, [this] { RecheckLocalPos(); });
}

void RopeEndConnectTheDots::RecheckLocalPos() { transform().SetLocalPosition(mystartLocalPos); }

void RopeEndConnectTheDots::OnTriggerEnter2D(engine::Collider2D& other) {
    DotsBalloonTapHandler* handler = dotsBalloonTapHandlerScript.get();
    if (!handler || _removed) return;
    engine::SceneObject& hit = other.gameObject();
    if (hit.CompareTag("Detector") && !isDetectorDone) {
        isDetectorDone = true;
        handler->DetectorMethod();
    }
    if (hit.CompareTag("Destroyer")) {
        _removed = true;
        handler->DestroyerMethod();
    }
}

void RopeEndConnectTheDots::OnUpdate() {
    // The string's end is the balloon's lowest point: once it is this far up, all of it is gone.
    if (_removed || transform().position().y <= ScreenBoundsManager::GetScreenHalfHeight() + REMOVE_ABOVE) return;
    if (DotsBalloonTapHandler* handler = dotsBalloonTapHandlerScript.get()) {
        _removed = true;
        handler->DestroyerMethod();
    }
}

TOBBI_REGISTER_COMPONENT(RopeEndConnectTheDots);
