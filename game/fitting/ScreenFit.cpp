/*
 * Gathers the screen and camera readings and the guarded arithmetic the fitting components share.
 */
#include "fitting/ScreenFit.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace fitting {

// std::clamp is undefined when its low bound exceeds its high one, hence the ordering.
float ClampOrdered(float value, float a, float b) { return std::clamp(value, std::min(a, b), std::max(a, b)); }

std::optional<float> AspectFactor(float screenW, float screenH, engine::Vec2 target, float minScale, float maxScale) {
    if (!(screenW > 0) || !(screenH > 0) || !(target.x > 0) || !(target.y > 0)) return std::nullopt;
    // A 4:3 screen against a 16:9 target gives 1.33 / 1.78 = 0.75 before clamping.
    return ClampOrdered((screenW / screenH) / (target.x / target.y), minScale, maxScale);
}

engine::Vec2 ScreenSize() {
    return {static_cast<float>(engine::Screen::width), static_cast<float>(engine::Screen::height)};
}

engine::Rect SafeAreaNow() { return engine::Screen::safeArea; }

std::optional<engine::Vec2> VisibleWorldSize() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return std::nullopt;
    // orthographicSize is half the visible height: size 5 at aspect 2 shows 20 by 10 units.
    const float h = 2 * camera->orthographicSize;
    return engine::Vec2{h * camera->aspect(), h};
}

}  // namespace fitting
