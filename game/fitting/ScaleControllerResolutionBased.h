#pragma once
// On its first frame scales an object the other way from ScreenScaler: a screen narrower than
// 16:9 grows it, a wider one shrinks it, within [minScale, maxScale].
#include "engine/core/Object.h"

class ScaleControllerResolutionBased final : public engine::Component {
public:
    TOBBI_COMPONENT(ScaleControllerResolutionBased)

    float defaultScale = 1;  // kept for templates; unused
    float minScale = 0.8f;
    float maxScale = 1.2f;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
};
