#pragma once
// Hides its object on screens no wider than `minScreenRatioToDisable` (width over height), where
// it would crowd the picture.
#include "engine/core/Object.h"

namespace VantroBase::Core::Scripts {

class DisableByScreenAspectRatio final : public engine::Component {
public:
    TOBBI_COMPONENT(DisableByScreenAspectRatio)
    float minScreenRatioToDisable = 1.5f;
    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
};

}  // namespace VantroBase::Core::Scripts
