#pragma once
// The touch of a colouring picture: takes the pointer's down and up on the picture's collider and
// hands their screen positions to whoever made it.
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"

namespace VantroBase::GameTemplates::Coloring {

class ColoringTouch : public engine::Component, public engine::PointerDownListener, public engine::PointerUpListener {
public:
    TOBBI_COMPONENT(ColoringTouch)

    std::function<void(engine::Vec2)> onDown, onUp;  // screen pixels, origin bottom-left

    void OnPointerDown(engine::PointerEventData& e) override {
        if (onDown) onDown(e.position);
    }
    void OnPointerUp(engine::PointerEventData& e) override {
        if (onUp) onUp(e.position);
    }
};

}  // namespace VantroBase::GameTemplates::Coloring
