/*
 * Builds its objects once, in OnStart: _count instances are created under this object, taking the
 * templates in turn, and each one that carries an InteractableObject is handed the manager, the
 * vehicle's collider and the group that blinks. The handler keeps no list of them afterwards.
 */
#include "templates/drive/InteractableObjectHandler.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "templates/drive/DTLManager.h"
#include "templates/drive/InteractableObject.h"

namespace VantroBase::Core::GameTemplates::DrivingTwoLanes {

void InteractableObjectHandler::Fields(engine::FieldVisitor& v) {
    v("_interactableObjectTemplates", _interactableObjectTemplates);
    v("_startX", _startX);
    v("_deltaX", _deltaX);
    v("_minY", _minY);
    v("_maxY", _maxY);
    v("_count", _count);
    v("_isPickable", _isPickable);
    v("_manager", _manager);
    v("_vehicleInteractable", _vehicleInteractable);
    v("_vehicleSpriteRendererGroup", _vehicleSpriteRendererGroup);
}

void InteractableObjectHandler::OnStart() {
    // An empty template list would make the modulo below divide by zero. A count of zero needs no
    // templates and passes silently.
    if (_count > 0 && _interactableObjectTemplates.empty()) {
        engine::log::Error("InteractableObjectHandler '" + gameObject().Path() + "' has no templates to lay out");
        return;
    }
    engine::BoxCollider2D* vehicle =
        _vehicleInteractable ? _vehicleInteractable->GetComponent<engine::BoxCollider2D>() : nullptr;
    for (int i = 0; i < _count; ++i) {
        // With three templates, object 4 uses template 1. An empty entry leaves a gap in the row,
        // since x follows i and not the number created.
        const auto& asset = _interactableObjectTemplates[static_cast<size_t>(i) % _interactableObjectTemplates.size()];
        if (!asset) continue;
        const float y = engine::Random::Shared().Range(0, 2) == 1 ? _minY : _maxY;
        engine::SceneObject* o =
            engine::Instantiate(*asset, {_startX + _deltaX * static_cast<float>(i), y, 0}, {0, 0, 0}, &transform());
        if (!o) continue;
        if (auto* item = o->GetComponent<InteractableObject>())
            item->Init(_manager.get(), vehicle, _vehicleSpriteRendererGroup.get(), _isPickable);
    }
}

}  // namespace VantroBase::Core::GameTemplates::DrivingTwoLanes

using VantroBase::Core::GameTemplates::DrivingTwoLanes::InteractableObjectHandler;
TOBBI_REGISTER_COMPONENT(InteractableObjectHandler);
