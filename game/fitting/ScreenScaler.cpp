/*
 * Scales an object evenly by the screen's aspect factor, either at every enable or once at start,
 * as isInOnEnable chooses.
 */
#include "fitting/ScreenScaler.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "fitting/ScreenFit.h"

void ScreenScaler::Fields(engine::FieldVisitor& v) {
    v("targetSize", targetSize);
    v("minScale", minScale);
    v("maxScale", maxScale);
    v("scaleFactor", scaleFactor);
    v("isInOnEnable", isInOnEnable);
}

float ScreenScaler::GetScaleFactor() {
    const engine::Vec2 screen = fitting::ScreenSize();
    // An empty screen or target keeps the last factor (1 before any).
    if (auto f = fitting::AspectFactor(screen.x, screen.y, targetSize, minScale, maxScale))
        scaleFactor = *f;
    else if (scaleFactor == 0)
        scaleFactor = 1;
    // The result is also kept in scaleFactor, the fallback for the next call.
    return scaleFactor;
}

// Only x is kept, so an uneven scale becomes uniform. Working from this base keeps repeated
// enables from compounding: base 2 at factor 0.75 gives 1.5 each time.
void ScreenScaler::OnCreate() { baseScale_ = transform().localScale().x; }

void ScreenScaler::OnEnable() {
    if (isInOnEnable) Apply();
}

void ScreenScaler::OnStart() {
    if (!isInOnEnable) Apply();
}

void ScreenScaler::Apply() {
    const float s = baseScale_ * GetScaleFactor();
    transform().SetLocalScale({s, s, s});
}

TOBBI_REGISTER_COMPONENT(ScreenScaler);
