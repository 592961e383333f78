#pragma once
// Shared arithmetic of the screen-fitting components: guarded against empty sizes and reversed
// bounds, so an odd authored value or a minimised window never divides by zero.
#include <optional>

#include "engine/core/Math.h"

namespace fitting {

// `value` held within the two bounds, whichever way round they were authored.
float ClampOrdered(float value, float a, float b);

// The screen's aspect over the target's, held within [minScale, maxScale]; nothing when the
// screen or the target has no width or height.
std::optional<float> AspectFactor(float screenW, float screenH, engine::Vec2 target, float minScale, float maxScale);

// The screen in pixels right now, and its safe area (origin bottom-left).
engine::Vec2 ScreenSize();
engine::Rect SafeAreaNow();

// The main camera's visible width and height in world units; nothing without a main camera.
std::optional<engine::Vec2> VisibleWorldSize();

}  // namespace fitting
