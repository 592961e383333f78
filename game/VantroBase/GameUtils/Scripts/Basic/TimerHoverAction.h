#pragma once
// Raises an event once the draggable has stayed over one container for a given time; moving off
// starts the count again.
#include "VantroBase/GameUtils/Scripts/Basic/HoverAction.h"
#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"

namespace VantroBase::GameUtils::Scripts::Basic::HoverActions {

class TimerHoverAction : public HoverAction {
public:
    TOBBI_COMPONENT(TimerHoverAction)

    float TimeInSeconds = 1;
    bool AutoResetPosition = false;
    engine::ActionList<> OnTimerEnd;
    engine::Ref<Draggable> _draggable;
    engine::Ref<engine::Collider2D> _selfCollider;
    engine::Ref<engine::Collider2D> _hoverCollider;
    engine::Ref<Container> _hoverEntity;
    float _timeElapsed = 0;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDrag(Draggable& draggable, Container& container) override;
    void OnPointerUp(Draggable& draggable, Container* container) override;

    bool IsHovering() const { return _hoverCollider.get() != _selfCollider.get(); }
};

}  // namespace VantroBase::GameUtils::Scripts::Basic::HoverActions
