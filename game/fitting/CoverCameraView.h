#pragma once
// Grows a background picture until it covers the main camera's whole view, whatever the screen's
// shape: a picture drawn for one shape never leaves a bare strip beside it on a wider or taller
// screen. It scales from the object's scale at creation, never below it, and follows the screen
// when it changes (a resized window).
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class CoverCameraView final : public engine::Component {
public:
    TOBBI_COMPONENT(CoverCameraView)
    void OnCreate() override;
    void OnLateUpdate() override { Fit(); }
    void Fields(engine::FieldVisitor&) override {}
    void RuntimeState(engine::StateWriter& w) const override { w.Number("cover", cover_); }

    // How much `picture` must grow to cover `view` (both in world units); 1 when it already does
    // or has no size.
    static float CoverFactor(engine::Vec2 picture, engine::Vec2 view);

private:
    void Fit();
    engine::Vec3 baseScale_{1, 1, 1};
    float cover_ = 1;
};
