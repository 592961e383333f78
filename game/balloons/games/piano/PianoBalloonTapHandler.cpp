/*
 * Sends both a landing and a sliding finger through the base class's down handling, then asks the
 * piano manager to hide the tutorial finger.
 */
#include "balloons/games/piano/PianoBalloonTapHandler.h"

#include "balloons/games/piano/PianoBalloonPopManager.h"
#include "engine/content/ComponentRegistry.h"

void PianoBalloonTapHandler::OnPointerDown(engine::SceneObject* selected, engine::Vec3 position) {
    BalloonTapHandler::OnPointerDown(selected, position);
    if (PianoBalloonPopManager* manager = PianoBalloonPopManager::Instance.get()) manager->HideTutoMethod();
}

void PianoBalloonTapHandler::OnPointerEnter(engine::SceneObject* selected, engine::Vec3 position) {
    // The finger landing here also enters first; the pop happens once either way.
    BalloonTapHandler::OnPointerDown(selected, position);
    // For a landing finger this runs in both handlers; the second call finds no tutorial playing
    // and returns.
    if (PianoBalloonPopManager* manager = PianoBalloonPopManager::Instance.get()) manager->HideTutoMethod();
}

TOBBI_REGISTER_COMPONENT(PianoBalloonTapHandler);
