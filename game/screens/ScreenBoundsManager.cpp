/*
 * Converts the screen's pixel size into half extents in world units, with fixed fallbacks for an
 * empty screen.
 */
#include "screens/ScreenBoundsManager.h"

#include <algorithm>

#include "engine/core/Screen.h"

namespace {
// Callers must rule out a zero height first.
float Aspect() { return static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height); }
}  // namespace

float ScreenBoundsManager::GetScreenHalfWidth() {
    // A screen without height (a minimised window) has no width either.
    if (engine::Screen::height <= 0 || engine::Screen::width <= 0) return 0;
    return std::max(Aspect() * HALF_HEIGHT, MIN_HALF_WIDTH);
}

float ScreenBoundsManager::GetScreenHalfHeight() {
    if (engine::Screen::height <= 0 || engine::Screen::width <= 0) return HALF_HEIGHT;
    // At 4:3 this gives 9.216 / 1.333 = 6.912; at 16:9 it would give 5.184, so 5.76 stands.
    return std::max(HALF_HEIGHT, MIN_HALF_WIDTH / Aspect());
}
