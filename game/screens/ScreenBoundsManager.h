#pragma once
// The visible play field in world units, from the screen's size in pixels. Every game camera is
// orthographic and shows 5.76 units above and below its centre, so only the width follows the
// screen's aspect ratio.
struct ScreenBoundsManager {
    static constexpr float HALF_HEIGHT = 5.76f;

    static float GetScreenHalfWidth();
    static float GetScreenHalfHeight() { return HALF_HEIGHT; }
    static float GetScreenWidth() { return GetScreenHalfWidth() * 2; }
    static float GetScreenHeight() { return HALF_HEIGHT * 2; }
};
