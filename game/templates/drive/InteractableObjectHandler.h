#pragma once
// Lays one row of road objects along the road, each in a lane drawn at random.
#include <memory>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace VantroBase::Core::GameTemplates::DrivingTwoLanes {

class DTLManager;

class InteractableObjectHandler : public engine::Component {
public:
    TOBBI_COMPONENT(InteractableObjectHandler)

    std::vector<std::shared_ptr<engine::TemplateAsset>> _interactableObjectTemplates;
    float _startX = 0;
    float _deltaX = 1;
    float _minY = 0;
    float _maxY = 0;
    int _count = 0;
    bool _isPickable = false;
    engine::Ref<DTLManager> _manager;
    engine::Ref<engine::SceneObject> _vehicleInteractable;
    engine::Ref<engine::SceneObject> _vehicleSpriteRendererGroup;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
};

}  // namespace VantroBase::Core::GameTemplates::DrivingTwoLanes
