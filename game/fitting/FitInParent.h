#pragma once
// Shrinks a UI box (a dialog) just enough to fit inside its parent's rectangle with a margin, on
// screens where the canvas is narrower or lower than the box was made for; never grows it past
// its scale at creation. Follows the screen each frame.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class FitInParent final : public engine::Component {
public:
    TOBBI_COMPONENT(FitInParent)
    float margin = 40;  // canvas units kept free on every side

    // The scale that fits `box` inside `space` less the margins: at most 1, nothing for empty sizes.
    static float FitFactor(engine::Vec2 box, engine::Vec2 space, float margin);

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnLateUpdate() override { Fit(); }

private:
    void Fit();
    engine::Vec3 baseScale_{1, 1, 1};
};
