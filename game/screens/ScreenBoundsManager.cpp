#include "screens/ScreenBoundsManager.h"

#include "engine/core/Screen.h"

float ScreenBoundsManager::GetScreenHalfWidth() {
    // A screen without height (a minimised window) has no width either.
    if (engine::Screen::height <= 0) return 0;
    return static_cast<float>(engine::Screen::width) / static_cast<float>(engine::Screen::height) * HALF_HEIGHT;
}
