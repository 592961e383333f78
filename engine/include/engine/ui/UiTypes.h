#pragma once
// Small pieces shared across the UI: nine-way alignment, padding, raycast priorities.
#include "engine/content/Fields.h"

namespace engine {

// Where something sits in a box, in reading order (row by row from the top-left).
enum class UiAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Share of the free width left of the thing: 0 left, 0.5 centred, 1 right.
constexpr float AlignFromLeft(UiAlignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
// Share of the free height above the thing: 0 top, 0.5 middle, 1 bottom.
constexpr float AlignFromTop(UiAlignment a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

// Space kept free inside a box, in canvas units.
struct UiPadding {
    float left = 0, right = 0, top = 0, bottom = 0;
    void Fields(FieldVisitor& v) {
        v("left", left);
        v("right", right);
        v("top", top);
        v("bottom", bottom);
    }
    // Along an axis (0: width, 1: height): the sum, and the side layout starts from (left / top).
    float Total(int axis) const { return axis == 0 ? left + right : top + bottom; }
    float Start(int axis) const { return axis == 0 ? left : top; }
};

// Pointer raycast priorities: screen overlay UI in front of camera UI, which is in front of
// anything in the world (world colliders report less than kCameraUiRaycastPriority).
inline constexpr int kOverlayUiRaycastPriority = 30;
inline constexpr int kCameraUiRaycastPriority = 20;

}  // namespace engine
