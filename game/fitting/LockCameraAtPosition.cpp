#include "fitting/LockCameraAtPosition.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"

namespace VantroBase::GameTemplates::UtilityScripts {

void LockCameraAtPosition::Fields(engine::FieldVisitor& v) {
    v("LockX", LockX);
    v("LockY", LockY);
    v("LockZ", LockZ);
    v("CameraPosition", CameraPosition);
}

engine::Vec3 LockCameraAtPosition::Locked(engine::Vec3 raw) const {
    return {LockX ? CameraPosition.x : raw.x, LockY ? CameraPosition.y : raw.y, LockZ ? CameraPosition.z : raw.z};
}

// Whatever moved the camera this frame (a follow, a shake) ran before: the lock has the last word.
void LockCameraAtPosition::OnLateUpdate() {
    const engine::Vec3 raw = transform().position();
    const engine::Vec3 held = Locked(raw);
    if (!(held == raw)) transform().SetPosition(held);
}

}  // namespace VantroBase::GameTemplates::UtilityScripts

TOBBI_REGISTER_COMPONENT(VantroBase::GameTemplates::UtilityScripts::LockCameraAtPosition);
