#pragma once
// The visible play field in world units, from the screen's size in pixels. Every game camera is
// orthographic and shows at least 5.76 units above and below its centre and at least the width
// the games are laid out for (a 16:10 screen's): wider screens see more to the sides; narrower
// ones (4:3 tablets, a phone held upright) see more above and below instead of losing the sides.
struct ScreenBoundsManager {
    static constexpr float HALF_HEIGHT = 5.76f;
    static constexpr float MIN_HALF_WIDTH = HALF_HEIGHT * 1.6f;

    static float GetScreenHalfWidth();
    static float GetScreenHalfHeight();
    static float GetScreenWidth() { return GetScreenHalfWidth() * 2; }
    static float GetScreenHeight() { return GetScreenHalfHeight() * 2; }

    // Places and times authored for the 11.52-unit field, carried over to a taller one: a height
    // below the field keeps its distance from the bottom edge, and a rise lasts as much longer.
    static float KeepBelowField(float y) { return y - (GetScreenHalfHeight() - HALF_HEIGHT); }
    static float HeightRatio() { return GetScreenHalfHeight() / HALF_HEIGHT; }
};
