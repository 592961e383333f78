#pragma once
// Scales an object with the screen's shape: wider than `targetSize` grows it, narrower shrinks it,
// within [minScale, maxScale]. The factor always applies to the scale the object had when created,
// so enabling the object again does not scale it twice.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class ScreenScaler final : public engine::Component {
public:
    TOBBI_COMPONENT(ScreenScaler)

    engine::Vec2 targetSize{16, 9};
    float minScale = 0.5f;
    float maxScale = 2;
    float scaleFactor = 0;  // 0 until computed
    bool isInOnEnable = true;

    float GetScaleFactor();

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;

private:
    void Apply();
    float baseScale_ = 1;  // the x scale at creation
};
