#pragma once
// Moves an object by how far the screen's shape is from `targetSize`: the shift is the object's
// scale less the aspect factor, held within [minShift, maxShift], times `shiftFactor`, along y
// and/or x. It always shifts from the position the object had when created, so enabling it again
// does not move it twice.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class PosShifterBasedOnScreen final : public engine::Component {
public:
    TOBBI_COMPONENT(PosShifterBasedOnScreen)

    engine::Vec2 targetSize{16, 9};
    float minScale = 0.5f;
    float maxScale = 2;
    float scaleFactor = 0;
    float shiftFactor = 5;
    float minShift = 0.5f;
    float maxShift = 1;
    bool yShift = true;
    bool xShift = false;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnEnable() override;

private:
    engine::Vec3 basePosition_{};  // the local position at creation
};
