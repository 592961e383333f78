/*
 * Places an object relative to the play field's right and top edges, once at start, so later
 * resizes don't move it.
 */
#include "fitting/PosAccToSceneSize.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "screens/ScreenBoundsManager.h"

void PosAccToSceneSize::Fields(engine::FieldVisitor& v) {
    v("isYPos", isYPos);
    v("yOffset", yOffset);
    v("isXPos", isXPos);
    v("xOffset", xOffset);
}

void PosAccToSceneSize::OnStart() {
    engine::Vec3 p = transform().localPosition();
    // With half width 5, an offset of -1 gives x = 4.
    if (isXPos) p.x = ScreenBoundsManager::GetScreenHalfWidth() + xOffset;
    if (isYPos) p.y = ScreenBoundsManager::GetScreenHalfHeight() + yOffset;
    transform().SetLocalPosition(p);
}

TOBBI_REGISTER_COMPONENT(PosAccToSceneSize);
