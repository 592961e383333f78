#pragma once
// The output surface: its size in pixels and the part of it not covered by system bars.
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct ScreenInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 96;
    // Safe area in screen pixels (origin bottom-left); the whole screen on the desktop.
    static inline Rect safeArea{0, 0, 1280, 720};
    static inline int targetFrameRate = 60;
    static inline bool sleepNever = false;
    // Pixels kept clear on each side (a notch, system bars); the host can simulate them for tests.
    static inline ScreenInsets safeInsets{};

    static void SetSize(int w, int h) {
        width = w;
        height = h;
        UpdateSafeArea();
    }
    static void SetSafeInsets(ScreenInsets insets) {
        safeInsets = insets;
        UpdateSafeArea();
    }
    // The safe area from the insets; insets wider than the screen leave an empty area in the middle.
    static void UpdateSafeArea() {
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const float left = std::min(static_cast<float>(std::max(safeInsets.left, 0)), w);
        const float bottom = std::min(static_cast<float>(std::max(safeInsets.bottom, 0)), h);
        const float right = std::min(static_cast<float>(std::max(safeInsets.right, 0)), w - left);
        const float top = std::min(static_cast<float>(std::max(safeInsets.top, 0)), h - bottom);
        safeArea = Rect{left, bottom, std::max(w - left - right, 0.0f), std::max(h - bottom - top, 0.0f)};
    }
    static void Reset() {
        safeInsets = ScreenInsets{};
        SetSize(1280, 720);
        dpi = 96;
        targetFrameRate = 60;
        sleepNever = false;
    }
};

}  // namespace engine
