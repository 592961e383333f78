/*
 * Places an object against a side or corner of the visible world area. The overloads with
 * arguments store them in the fields and then run the plain Anchor, which does the calculation, so
 * a later plain call repeats the last settings. The position is worked out afresh from the view
 * size each time, so repeated calls do not add up.
 */
#include "fitting/AnchorToSide.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "fitting/AutoScale.h"
#include "fitting/ScreenFit.h"

namespace VantroBase::GameTemplates::UtilityScripts {

void AnchorToSide::Fields(engine::FieldVisitor& v) {
    v("_anchorX", _anchorX);
    v("_anchorY", _anchorY);
    v("_offset", _offset);
    v("_useBoxColliderForOffset", _useBoxColliderForOffset);
    v("_boxCollider", _boxCollider);
    v.Method("Anchor", [this] { Anchor(); });
}

// An AutoScale on the same object anchors it once it has started scaling.
void AnchorToSide::OnCreate() {
    if (!GetComponent<AutoScale>()) Anchor();
}

void AnchorToSide::Anchor(AnchorX anchorX, AnchorY anchorY, engine::Vec2 offset) {
    _anchorX = anchorX;
    _anchorY = anchorY;
    _offset = offset;
    // Switches off a collider inset left on by the data or by the other overload.
    _useBoxColliderForOffset = false;
    Anchor();
}

void AnchorToSide::Anchor(AnchorX anchorX, AnchorY anchorY, engine::Vec2 offset, engine::BoxCollider2D* boxCollider) {
    _anchorX = anchorX;
    _anchorY = anchorY;
    _offset = offset;
    _useBoxColliderForOffset = true;
    _boxCollider = boxCollider;
    Anchor();
}

void AnchorToSide::Anchor() {
    const auto visible = fitting::VisibleWorldSize();
    // With no visible size to measure against, the object stays where it is.
    if (!visible) return;
    const float hx = visible->x / 2, hy = visible->y / 2;
    engine::Vec2 e{};
    if (_useBoxColliderForOffset)
        if (const engine::BoxCollider2D* box = _boxCollider.get()) {
            const engine::Vec3 size = box->bounds().size();
            const engine::Vec3 scale = transform().localScale();
            e = {scale.x * size.x / 2, scale.y * size.y / 2};
        }
    float x = _offset.x, y = _offset.y;
    // The view's edges lie half its size either side of the origin. With a view 10 wide, e.x of 1
    // and an offset of 0.5, Left gives 0.5 - 5 + 1 = -3.5; Center leaves x at the offset.
    if (_anchorX == AnchorX::Left) x += -hx + e.x;
    if (_anchorX == AnchorX::Right) x += hx - e.x;
    if (_anchorY == AnchorY::Top) y += hy - e.y;
    if (_anchorY == AnchorY::Bottom) y += -hy + e.y;
    transform().SetPosition({x, y, transform().position().z});
}

}  // namespace VantroBase::GameTemplates::UtilityScripts

TOBBI_REGISTER_COMPONENT(VantroBase::GameTemplates::UtilityScripts::AnchorToSide);
