/*
 * Bursts a rolling balloon on a trigger contact with the Player tag or a collision with the Ground
 * tag. Both callbacks follow the same order: check the guards, copy the colours, take the body out
 * of the simulation, then hand over to WaterSplashes. A missing manager or another tag leaves the
 * balloon rolling.
 */
#include "balloons/games/rolling_balloons/RollingBalloonSplatHandler.h"

#include "balloons/games/rolling_balloons/RollingBalloonManager.h"
#include "balloons/water/WaterSplashes.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/Physics.h"

namespace {
constexpr float GROUND_SPLASH_SCALE = 0.45f;
}

void RollingBalloonSplatHandler::RuntimeState(engine::StateWriter& w) const { w.Flag("burst", HasPopped()); }

void RollingBalloonSplatHandler::OnCreate() { balloonDataSetter = GetComponent<BalloonDataSetter>(); }

void RollingBalloonSplatHandler::CopyColors() {
    // Without a setter both colours keep their last values, which start as white, so a splash can
    // still be made.
    if (!balloonDataSetter) return;
    balloonColor = balloonDataSetter->GetBalloonColor();
    balloonSplashColor = balloonDataSetter->GetBalloonPopEffectColor();
}

void RollingBalloonSplatHandler::RemoveBody() {
    if (auto* body = GetComponent<engine::Rigidbody2D>()) body->simulated = false;
}

void RollingBalloonSplatHandler::OnTriggerEnter2D(engine::Collider2D& other) {
    // The first contact bursts it; a second one in the same step finds it gone.
    RollingBalloonManager* manager = RollingBalloonManager::Instance.get();
    if (HasPopped() || !manager || !other.gameObject().CompareTag("Player")) return;
    // The colours must be copied first, because balloonSplashColor is passed to the splash below.
    CopyColors();
    RemoveBody();
    WaterSplashes::SplashOnCharacter(*manager, *this, balloonSplashColor, other);
}

void RollingBalloonSplatHandler::OnCollisionEnter2D(const engine::Collision2D& collision) {
    RollingBalloonManager* manager = RollingBalloonManager::Instance.get();
    // The other side is tested for null before otherObject() reads its tag.
    if (HasPopped() || !manager || !collision.other || !collision.otherObject().CompareTag("Ground")) return;
    CopyColors();
    RemoveBody();
    WaterSplashes::SplashOnGround(*manager, *this, balloonSplashColor, collision.otherObject(), false,
                                  GROUND_SPLASH_SCALE);
}

TOBBI_REGISTER_COMPONENT(RollingBalloonSplatHandler);
