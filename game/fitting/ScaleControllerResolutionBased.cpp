/*
 * Sets an object's scale once at start from 16:9 divided by the screen's ratio, and logs the
 * result.
 */
#include "fitting/ScaleControllerResolutionBased.h"

#include <sstream>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "fitting/ScreenFit.h"

namespace {
constexpr float TARGET_RATIO = 16.0f / 9.0f;
}

void ScaleControllerResolutionBased::Fields(engine::FieldVisitor& v) {
    v("defaultScale", defaultScale);
    v("minScale", minScale);
    v("maxScale", maxScale);
}

void ScaleControllerResolutionBased::OnStart() {
    const engine::Vec2 screen = fitting::ScreenSize();
    // An empty screen leaves the scale as it was and avoids dividing by zero.
    if (!(screen.x > 0) || !(screen.y > 0)) return;
    const float ratio = screen.x / screen.y;
    // A 4:3 screen gives 1.78 / 1.33 = 1.33, which the default maxScale holds to 1.2.
    const float factor = fitting::ClampOrdered(TARGET_RATIO / ratio, minScale, maxScale);
    // Replaces the object's own scale on all three axes rather than multiplying it.
    transform().SetLocalScale({factor, factor, factor});
    std::ostringstream line;
    line << "ScaleControllerResolutionBased: screen ratio " << ratio << ", target ratio " << TARGET_RATIO
         << ", scale " << factor;
    engine::log::Info(line.str());
}

TOBBI_REGISTER_COMPONENT(ScaleControllerResolutionBased);
