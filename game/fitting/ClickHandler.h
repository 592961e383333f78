#pragma once
// Reports a click on its object (which needs a 2D collider) with the object clicked; switching the
// collider off switches the clicks off.
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerEvents.h"
#include "engine/physics/Collider2D.h"

class ClickHandler final : public engine::Component, public engine::PointerClickListener {
public:
    TOBBI_COMPONENT(ClickHandler)
    engine::ActionList<engine::SceneObject*> OnClick;
    engine::Ref<engine::Collider2D> _collider2D;

    void EnableClick();
    void DisableClick();
    void OnPointerClick(engine::PointerEventData& e) override;
    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override { _collider2D = GetComponent<engine::Collider2D>(); }
};
