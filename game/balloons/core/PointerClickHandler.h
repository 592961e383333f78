#pragma once
// The touch component every touchable balloon (and a few other touchable things) builds on: it
// takes the pointer notifications for its own object (which needs a 2D collider) and passes them
// on as four events carrying the object hit and the touch position in screen pixels (z = 0).
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"

class PointerClickHandler : public engine::Component,
                            public engine::PointerClickListener,
                            public engine::PointerDownListener,
                            public engine::PointerUpListener,
                            public engine::PointerEnterListener {
public:
    TOBBI_COMPONENT(PointerClickHandler)

    using PointerEvent = engine::Event<engine::SceneObject*, engine::Vec3>;
    PointerEvent OnClick;
    PointerEvent OnDown;
    PointerEvent OnUp;
    PointerEvent OnEnter;

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;

private:
    static void Forward(PointerEvent& event, engine::PointerEventData& e);
};
