#pragma once
// A drop target. It takes draggables whose tag matches its own, re-parents them under its storage
// parent and places them (at fixed places in turn or at random inside a box, sliding or jumping
// there), and reports hovers: enter when a matching draggable first passes over it, stay while the
// two overlap, exit when they part or the drop is taken.
#include <string>
#include <vector>

#include "VantroBase/GameUtils/Scripts/Basic/Entity.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"

namespace VantroBase::GameUtils::Scripts {

namespace Basic {
class Draggable;
}

class Container : public Entity {
public:
    TOBBI_COMPONENT(Container)

    enum class AnimationType { Linear = 0, Jump = 1 };

    bool acceptObjects = true;
    bool setSortingLayer = false;
    std::string sortingLayer;
    engine::Ref<engine::SceneObject> storageParent;
    engine::ActionList<engine::Transform*> onHandleInteraction;
    engine::ActionList<> onHandleTweenCompletion;
    engine::ActionList<> OnHoverEnterEvent, OnHoverStayEvent, OnHoverExitEvent, OnHoverInteractionEvent;
    bool setPositionOnHandle = true;
    bool useFixedPositions = false;
    std::vector<engine::Vec3> fixedPositions;
    engine::Vec3 minStoragePosition{};
    engine::Vec3 maxStoragePosition{};
    bool animate = false;
    AnimationType animationType = AnimationType::Linear;
    float animDuration = 0.5f;
    float jumpHeight = 1;
    bool setScaleOnHandle = false;
    float childLocalScale = 0;
    float scalingDuration = 0.5f;
    bool setRotationOnHandle = false;
    engine::Vec3 childLocalRotation{};
    float rotationDuration = 0.5f;
    int _positionIndex = 0;
    engine::Ref<engine::Collider2D> _hoverCollider;
    engine::Ref<engine::Collider2D> _selfCollider;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnUpdate() override;

    // Tries to take a drop; true when taken.
    virtual bool OnHandlingObject(Basic::Draggable& draggable);
    // A hover report from a draggable passing over; true when this container takes the hover.
    bool OnHandlingHoverObject(Basic::Draggable& draggable);
    // With `setSortingLayer`, moves the entity's pictures onto `sortingLayer`.
    void SetSortingLayer(Entity& entity);

    bool IsHovered() const { return _hoverCollider.get() != _selfCollider.get(); }
    // The local place the next stored object goes to.
    engine::Vec3 NextStoragePosition();
    int HandledCount() const { return _handledCount; }

private:
    void ClearHover();
    int _handledCount = 0;
};

}  // namespace VantroBase::GameUtils::Scripts
