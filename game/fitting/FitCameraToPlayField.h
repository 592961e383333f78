#pragma once
// Keeps the scene's camera showing the whole play field of ScreenBoundsManager: on an upright
// screen it shows more height rather than cutting off the sides. Follows window resizes.
#include "engine/core/Object.h"

class FitCameraToPlayField final : public engine::Component {
public:
    TOBBI_COMPONENT(FitCameraToPlayField)
    void OnCreate() override { Fit(); }
    void OnUpdate() override { Fit(); }

private:
    void Fit();
};
