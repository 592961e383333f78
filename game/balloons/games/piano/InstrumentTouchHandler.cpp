/*
 * Maps the pointer events onto two guarded transitions, so the hooks of the derived key alternate,
 * starting with a press.
 */
#include "balloons/games/piano/InstrumentTouchHandler.h"

void InstrumentTouchHandler::OnPointerDown(engine::PointerEventData&) { Press(); }
void InstrumentTouchHandler::OnPointerEnter(engine::PointerEventData&) { Press(); }
void InstrumentTouchHandler::OnPointerExit(engine::PointerEventData&) { Release(); }
void InstrumentTouchHandler::OnPointerUp(engine::PointerEventData&) { Release(); }

void InstrumentTouchHandler::Press() {
    if (_isKeyPressed) return;
    // The flag flips before the hook runs, so the hook already sees the key as pressed.
    _isKeyPressed = true;
    OnKeyPressed();
}

void InstrumentTouchHandler::Release() {
    if (!_isKeyPressed) return;
    _isKeyPressed = false;
    OnKeyReleased();
}
