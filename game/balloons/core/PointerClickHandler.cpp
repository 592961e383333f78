/*
 * Turns each pointer notification into the matching event through one shared helper, which does
 * nothing when the event has no subscribers.
 */
#include "balloons/core/PointerClickHandler.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

void PointerClickHandler::Forward(PointerEvent& event, engine::PointerEventData& e) {
    if (event.Empty()) return;
    // Passes the object under the pointer at this moment, so a release after sliding away may
    // report a different object from the press.
    event.Raise(e.pointerCurrentRaycast.gameObject.get(), engine::Vec3{e.position.x, e.position.y, 0});
}

void PointerClickHandler::OnPointerClick(engine::PointerEventData& e) {
    engine::log::Warning("OnPointerClick");
    Forward(OnClick, e);
}

void PointerClickHandler::OnPointerDown(engine::PointerEventData& e) {
    engine::log::Warning("OnPointerDown");
    Forward(OnDown, e);
}

void PointerClickHandler::OnPointerUp(engine::PointerEventData& e) {
    engine::log::Warning("OnPointerUp");
    Forward(OnUp, e);
}

void PointerClickHandler::OnPointerEnter(engine::PointerEventData& e) { Forward(OnEnter, e); }

TOBBI_REGISTER_COMPONENT(PointerClickHandler);
