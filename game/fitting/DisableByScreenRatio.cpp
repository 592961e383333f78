/*
 * Switches its object off at creation when the main camera's aspect is at or below the limit: with
 * the default 1.5, a 4:3 view (1.33) hides it and a 16:9 view (1.78) does not.
 */
#include "fitting/DisableByScreenRatio.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/render/Camera.h"

namespace VantroBase::Core::Scripts {

void DisableByScreenAspectRatio::Fields(engine::FieldVisitor& v) { v("minScreenRatioToDisable", minScreenRatioToDisable); }

void DisableByScreenAspectRatio::OnCreate() {
    const engine::Camera* camera = engine::Camera::main();
    // Checked once only; without a main camera the object stays as it is.
    if (camera && camera->aspect() <= minScreenRatioToDisable) gameObject().SetActive(false);
}

}  // namespace VantroBase::Core::Scripts

TOBBI_REGISTER_COMPONENT(VantroBase::Core::Scripts::DisableByScreenAspectRatio);
