#pragma once
// The touch base of an instrument key: a finger landing on the key or sliding onto it presses it,
// a finger leaving it or lifting releases it. The pressed flag makes every press count once: the
// landing finger both enters and goes down, and a second finger entering a pressed key adds nothing.
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"

class InstrumentTouchHandler : public engine::Component,
                               public engine::PointerDownListener,
                               public engine::PointerEnterListener,
                               public engine::PointerExitListener,
                               public engine::PointerUpListener {
public:
    bool _isKeyPressed = false;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    bool IsKeyPressed() const { return _isKeyPressed; }

    virtual void OnKeyPressed() = 0;
    virtual void OnKeyReleased() = 0;

private:
    void Press();
    void Release();
};
