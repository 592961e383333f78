#include "balloons/core/DragDropHandler.h"

#include "engine/content/ComponentRegistry.h"

void DragDropHandler::Forward(DragEvent& event, engine::PointerEventData& e) {
    if (event.Empty()) return;
    // The object the drag belongs to, not whatever the finger happens to be over now.
    event.Raise(e.pointerDrag.get(), engine::Vec3{e.position.x, e.position.y, 0});
}

void DragDropHandler::OnBeginDrag(engine::PointerEventData& e) { Forward(OnStart, e); }
void DragDropHandler::OnDrag(engine::PointerEventData& e) { Forward(OnDragUpdate, e); }
void DragDropHandler::OnEndDrag(engine::PointerEventData& e) { Forward(OnComplete, e); }

TOBBI_REGISTER_COMPONENT(DragDropHandler);
