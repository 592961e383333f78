#pragma once
// Holds the camera on chosen axes: after each frame's camera movement, every locked axis of the
// camera's position is put back to `CameraPosition`'s.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace VantroBase::GameTemplates::UtilityScripts {

class LockCameraAtPosition final : public engine::Component {
public:
    TOBBI_COMPONENT(LockCameraAtPosition)
    bool LockX = false, LockY = false, LockZ = false;
    engine::Vec3 CameraPosition{};

    // The position with the locked axes replaced.
    engine::Vec3 Locked(engine::Vec3 raw) const;
    void Fields(engine::FieldVisitor& v) override;
    void OnLateUpdate() override;
};

}  // namespace VantroBase::GameTemplates::UtilityScripts
