/*
 * Clamps an object's x and y after the frame's other movement, leaving z alone, in whichever space
 * UseLocalPosition selects.
 */
#include "fitting/RestrictMovement.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "fitting/ScreenFit.h"

namespace VantroBase::GameTemplates::UtilityScripts {

void RestrictMovement::Fields(engine::FieldVisitor& v) {
    v("MinimumX", MinimumX);
    v("MaximumX", MaximumX);
    v("MinimumY", MinimumY);
    v("MaximumY", MaximumY);
    v("UseLocalPosition", UseLocalPosition);
}

void RestrictMovement::OnLateUpdate() {
    // The pointer is set in OnStart, so nothing is held before that.
    if (!_selfTransform) return;
    engine::Transform& t = *_selfTransform;
    engine::Vec3 p = UseLocalPosition ? t.localPosition() : t.position();
    // With bounds -2 and 2, x = 3.5 becomes 2; bounds left at their default 0 pin the axis to 0.
    const engine::Vec3 held{fitting::ClampOrdered(p.x, MinimumX, MaximumX), fitting::ClampOrdered(p.y, MinimumY, MaximumY),
                            p.z};
    if (held == p) return;  // untouched placements stay clean
    if (UseLocalPosition)
        t.SetLocalPosition(held);
    else
        t.SetPosition(held);
}

}  // namespace VantroBase::GameTemplates::UtilityScripts

TOBBI_REGISTER_COMPONENT(VantroBase::GameTemplates::UtilityScripts::RestrictMovement);
