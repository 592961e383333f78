#pragma once
// What a draggable does while it hovers over containers and when it lets go: rub something off,
// pick something up, count time over a target. Sits on the draggable's object; the draggable calls
// it on the press, on every drag step over a container that takes the hover, and on the release
// (with the container that took the drop, or none).
#include "engine/core/Object.h"

namespace VantroBase::GameUtils::Scripts {

class Container;
namespace Basic {
class Draggable;
}

class HoverAction : public engine::Component {
public:
    virtual void OnPointerDown(Basic::Draggable& draggable) { (void)draggable; }
    virtual void OnDrag(Basic::Draggable& draggable, Container& container) {
        (void)draggable;
        (void)container;
    }
    virtual void OnPointerUp(Basic::Draggable& draggable, Container* container) {
        (void)draggable;
        (void)container;
    }
};

}  // namespace VantroBase::GameUtils::Scripts
