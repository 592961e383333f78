#pragma once
// The base of everything a child drags in the balloon games (puzzle pieces, shadow-match objects,
// the dart): the engine's begin-drag, drag and end-drag notifications on its object become three
// events, each with the dragged object and the pointer's screen position in pixels (z = 0).
// Derived components subscribe their own handlers while they are enabled.
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/PointerEvents.h"

class DragDropHandler : public engine::Component,
                        public engine::BeginDragListener,
                        public engine::DragListener,
                        public engine::EndDragListener {
public:
    TOBBI_COMPONENT(DragDropHandler)

    using DragEvent = engine::Event<engine::SceneObject*, engine::Vec3>;
    DragEvent OnStart;
    DragEvent OnDragUpdate;
    DragEvent OnComplete;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    static void Forward(DragEvent& event, engine::PointerEventData& e);
};
