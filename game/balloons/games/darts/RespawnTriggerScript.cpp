/*
 * Turns the arrival of a collider tagged as a nail into a refill request to the balloon spawner;
 * other colliders are ignored, and without a live spawner nothing happens.
 */
#include "balloons/games/darts/RespawnTriggerScript.h"

#include "balloons/games/darts/DartBalloonPopHandler.h"
#include "balloons/games/darts/DartBalloonSpawnner.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"

void RespawnTriggerScript::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag(DartBalloonPopHandler::NAIL_TAG)) return;
    if (DartBalloonSpawnner* spawner = DartBalloonSpawnner::Instance.get()) spawner->RespawnBalloons();
}

TOBBI_REGISTER_COMPONENT(RespawnTriggerScript);
