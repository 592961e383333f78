#pragma once
// Rubs things off: every container the draggable hovers over fades, and once nothing of it shows
// it counts as erased. In tap mode each new entry onto an item takes one step of alpha off (the
// child rubs back and forth); in hold mode staying on it fades it steadily. Once the release after
// the last item, `OnAllItemsErased` is raised, one time only.
#include <memory>

#include "VantroBase/GameUtils/Scripts/Basic/HoverAction.h"
#include "VantroBase/GameUtils/Scripts/Basic/SpriteRendererGroup.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerEvents.h"
#include "engine/physics/Collider2D.h"

namespace VantroBase::GameUtils::Scripts::Basic::HoverActions {

class EraserHoverAction : public HoverAction, public engine::DragListener {
public:
    TOBBI_COMPONENT(EraserHoverAction)

    static constexpr float kAllErasedDelay = 0.5f;

    float AlphaChangePerSecond = 0.2f;
    bool HoldToErase = false;
    std::shared_ptr<engine::TemplateAsset> TemplateToInstantiate;
    int NumItemsToErase = 0;
    bool AutoResetPosition = false;
    engine::ActionList<engine::Transform*> OnItemErase;
    engine::ActionList<> OnAllItemsErased;
    engine::Ref<Container> _container;
    engine::Ref<engine::Collider2D> _containerInteractionCollider;
    engine::Ref<engine::Collider2D> _draggableInteractionCollider;
    engine::Ref<SpriteRendererGroup> _spriteRendererGroup;
    bool _erase = true;
    int _itemsErased = 0;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDrag(Draggable& draggable, Container& container) override;
    void OnPointerUp(Draggable& draggable, Container* container) override;
    // The pointer's own drag on the eraser: an entry counts again once the eraser has left the item.
    void OnDrag(engine::PointerEventData& e) override;

    // Takes `alphaChange` off every picture of the current container; true when that erased it.
    bool Erase(float alphaChange);
    bool AllItemsErasedRaised() const { return _allRaised; }

private:
    bool Overlaps() const;
    void CheckAllErased();
    engine::Ref<engine::Collider2D> OwnInteractionCollider() const;
    bool _allRaised = false;
};

}  // namespace VantroBase::GameUtils::Scripts::Basic::HoverActions
