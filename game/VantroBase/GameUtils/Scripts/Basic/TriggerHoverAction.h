#pragma once
// Reports the containers the draggable passes over: enter once each, stay on every physics step
// while they overlap, exit when they part.
#include <vector>

#include "VantroBase/GameUtils/Scripts/Basic/Entity.h"
#include "VantroBase/GameUtils/Scripts/Basic/HoverAction.h"
#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"

namespace VantroBase::GameUtils::Scripts::Basic::HoverActions {

class TriggerHoverAction : public HoverAction {
public:
    TOBBI_COMPONENT(TriggerHoverAction)

    bool AutoResetPosition = false;
    engine::ActionList<Entity*> OnEntityEnterEvent, OnEntityStayEvent, OnEntityExitEvent;
    engine::Ref<Draggable> _draggable;
    engine::Ref<engine::Collider2D> _selfCollider;
    std::vector<engine::Ref<Entity>> _entities;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDrag(Draggable& draggable, Container& container) override;
    void OnPointerUp(Draggable& draggable, Container* container) override;
};

}  // namespace VantroBase::GameUtils::Scripts::Basic::HoverActions
