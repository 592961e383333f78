#pragma once
// Keeps an object inside a box after every frame, on its local or its world position.
#include "engine/core/Object.h"

namespace VantroBase::GameTemplates::UtilityScripts {

class RestrictMovement final : public engine::Component {
public:
    TOBBI_COMPONENT(RestrictMovement)
    float MinimumX = 0, MaximumX = 0, MinimumY = 0, MaximumY = 0;
    bool UseLocalPosition = false;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override { _selfTransform = &transform(); }
    void OnLateUpdate() override;

private:
    engine::Transform* _selfTransform = nullptr;
};

}  // namespace VantroBase::GameTemplates::UtilityScripts
