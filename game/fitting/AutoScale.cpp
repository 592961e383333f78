/*
 * Scales an object uniformly to fit the visible area when it is created. OnCreate starts the Scale
 * routine, which may first measure the collider; ApplyScale then gets the factor from FitScale,
 * which touches no state, and writes it to the transform. OnCreate also places an AnchorToSide on
 * the same object, since that component skips its own anchoring when it finds an AutoScale.
 */
#include "fitting/AutoScale.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "fitting/AnchorToSide.h"
#include "fitting/ScreenFit.h"

namespace VantroBase::GameTemplates::UtilityScripts {

std::optional<float> FitScale(engine::Vec2 visible, engine::Vec2 size, float match, float percent, float minScale,
                              float maxScale) {
    // Written as a negated comparison so that a NaN size is rejected as well, not just zero and
    // negative ones.
    if (!(size.x > 0) || !(size.y > 0)) return std::nullopt;
    const float a = visible.x / size.x;
    const float b = visible.y / size.y;
    // A linear blend of the two ratios. With a = 2, b = 1, match 0.25 and percent 0.5 it gives 0.5
    // * (2 - 0.25) = 0.875, which the limits below may still change.
    const float f = percent * (a + (b - a) * engine::Clamp01(match));
    return fitting::ClampOrdered(f, minScale, maxScale);
}

void AutoScale::Fields(engine::FieldVisitor& v) {
    v("_size", _size);
    v("_getSizeFromBoxCollider", _getSizeFromBoxCollider);
    v("_boxCollider", _boxCollider);
    v("_matchWidthOrHeight", _matchWidthOrHeight);
    v("_scalePercent", _scalePercent);
    v("_minScale", _minScale);
    v("_maxScale", _maxScale);
    v("_scaleValue", _scaleValue);
}

void AutoScale::OnCreate() {
    StartRoutine(Scale());
    if (auto* anchor = GetComponent<AnchorToSide>()) anchor->Anchor();
}

engine::Routine AutoScale::Scale() {
    if (_getSizeFromBoxCollider) {
        // Measured at scale 1 once the collider has followed the new scale.
        transform().SetLocalScale({1, 1, 1});
        co_await engine::NextFrame();
        // Without a collider, _size keeps the value it already had.
        if (engine::BoxCollider2D* box = _boxCollider.get()) {
            const engine::Vec3 size = box->bounds().size();
            _size = {size.x, size.y};
        }
    }
    ApplyScale();
}

void AutoScale::ApplyScale() {
    const auto visible = fitting::VisibleWorldSize();
    if (!visible) return;
    const auto f = FitScale(*visible, _size, _matchWidthOrHeight, _scalePercent, _minScale, _maxScale);
    if (!f) return;  // no size to fit: keep the object as it is
    _scaleValue = *f;
    transform().SetLocalScale({_scaleValue, _scaleValue, _scaleValue});
}

}  // namespace VantroBase::GameTemplates::UtilityScripts

TOBBI_REGISTER_COMPONENT(VantroBase::GameTemplates::UtilityScripts::AutoScale);
