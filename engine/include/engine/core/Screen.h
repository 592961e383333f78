#pragma once
// The output surface: its size in pixels and the part of it not covered by system bars.
#include "engine/core/Math.h"

namespace engine {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 96;
    // Safe area in screen pixels (origin bottom-left); the whole screen on the desktop.
    static inline Rect safeArea{0, 0, 1280, 720};
    static inline int targetFrameRate = 60;
    static inline bool sleepNever = false;
    static void SetSize(int w, int h) {
        width = w;
        height = h;
        safeArea = Rect{0, 0, static_cast<float>(w), static_cast<float>(h)};
    }
    static void Reset() {
        SetSize(1280, 720);
        dpi = 96;
        targetFrameRate = 60;
        sleepNever = false;
    }
};

}  // namespace engine
