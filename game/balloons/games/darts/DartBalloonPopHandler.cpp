/*
 * Pops the balloon when a collider tagged as the nail enters its trigger; once HasPopped reports
 * true, further contacts are ignored.
 */
#include "balloons/games/darts/DartBalloonPopHandler.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"

void DartBalloonPopHandler::OnCreate() { _balloonDataSetter = GetComponent<BalloonDataSetter>(); }

void DartBalloonPopHandler::OnTriggerEnter2D(engine::Collider2D& other) {
    if (HasPopped() || !other.gameObject().CompareTag(NAIL_TAG)) return;
    PlayPopEffect();
    PlayPopSound();
}

TOBBI_REGISTER_COMPONENT(DartBalloonPopHandler);
