#pragma once
// Scales an object to a share of the camera's visible area: `_scalePercent` of the visible width
// over the object's width, blended towards the visible height over its height by
// `_matchWidthOrHeight`, within [_minScale, _maxScale]. The object's size comes from the box
// collider (measured at scale 1, one frame after creation) or is authored in `_size`.
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider2D.h"

namespace VantroBase::GameTemplates::UtilityScripts {

class AutoScale final : public engine::Component {
public:
    TOBBI_COMPONENT(AutoScale)

    engine::Vec2 _size{};
    bool _getSizeFromBoxCollider = false;
    engine::Ref<engine::BoxCollider2D> _boxCollider;
    float _matchWidthOrHeight = 0;  // 0: fit the width, 1: fit the height
    float _scalePercent = 1;
    float _minScale = 0.25f;
    float _maxScale = 1;
    float _scaleValue = 1;  // the last scale set

    float GetScaleValue() const { return _scaleValue; }

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;

private:
    engine::Routine Scale();
    void ApplyScale();
};

// The scale that fits `size` to `visible` by the blend above; nothing for an empty size.
std::optional<float> FitScale(engine::Vec2 visible, engine::Vec2 size, float match, float percent, float minScale,
                              float maxScale);

}  // namespace VantroBase::GameTemplates::UtilityScripts
