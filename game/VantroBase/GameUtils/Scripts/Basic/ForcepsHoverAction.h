#pragma once
// Forceps: a draggable that picks up the first pick-up object it hovers over, carries it at one of
// its edges, and puts it into the drop container it is released over; released over nothing, the
// object goes back where it came from. Pick-up objects and drop targets are containers told apart
// by tag: the forceps carry the pick-up tag until they hold something, then the drop tag.
//
// ForcepsHoverAction also lifts the held object onto the Selection layer and places it flush with
// the forceps' edge; Forceps keeps its layer and places it by the two half sizes.
#include <string>

#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "VantroBase/GameUtils/Scripts/Basic/HoverAction.h"
#include "VantroBase/GameUtils/Scripts/Basic/SpriteRendererGroup.h"
#include "engine/content/Fields.h"
#include "engine/core/Ref.h"

namespace VantroBase::GameUtils::Scripts {

// What both forceps share: the pick-up, the carry and the put-down.
class ForcepsCore : public HoverAction {
public:
    static constexpr float kPutDownTime = 0.5f;

    std::string pickContainerTag;
    std::string dropContainerTag;
    engine::Vec3 followOffset{};
    engine::Vec3 dropOffset{};
    Basic::Draggable::AnchorDirection anchorDirection = Basic::Draggable::AnchorDirection::MiddleCenter;
    engine::Ref<engine::SceneObject> _holdingObjectTransform;
    engine::Ref<engine::SceneObject> _holdingObjectParentTransform;
    engine::Vec3 _holdingObjectInitialPosition{};

    // Raised with the held object: picked up, put into a drop container, given back.
    engine::ActionList<engine::Transform*> onObjectPicked, onObjectDropped, onObjectReturned;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;

    void OnPointerDown(Basic::Draggable& draggable) override;
    void OnDrag(Basic::Draggable& draggable, Container& container) override;
    void OnPointerUp(Basic::Draggable& draggable, Container* container) override;

    bool IsHolding() const { return static_cast<bool>(_holdingObjectTransform); }
    // The held object's local place under the forceps for an anchor, before the follow offset;
    // false for a value outside the anchors.
    virtual bool AnchorOffset(Basic::Draggable& forceps, engine::SceneObject& held,
                              Basic::Draggable::AnchorDirection anchor, engine::Vec2& out) const = 0;

protected:
    virtual void LiftHeld(engine::SceneObject& held) { (void)held; }
    virtual void LowerHeld() {}

private:
    void ReleaseHold(Basic::Draggable* forceps);
    // While the held object is on its way somewhere it can be neither picked nor held again.
    bool _putting = false;
};

class ForcepsHoverAction : public ForcepsCore {
public:
    TOBBI_COMPONENT(ForcepsHoverAction)

    engine::Ref<SpriteRendererGroup> _spriteRendererGroup;
    std::string _prevSortingLayer;

    bool AnchorOffset(Basic::Draggable& forceps, engine::SceneObject& held, Basic::Draggable::AnchorDirection anchor,
                      engine::Vec2& out) const override;

protected:
    void LiftHeld(engine::SceneObject& held) override;
    void LowerHeld() override;
};

class Forceps : public ForcepsCore {
public:
    TOBBI_COMPONENT(Forceps)

    bool AnchorOffset(Basic::Draggable& forceps, engine::SceneObject& held, Basic::Draggable::AnchorDirection anchor,
                      engine::Vec2& out) const override;
};

}  // namespace VantroBase::GameUtils::Scripts
