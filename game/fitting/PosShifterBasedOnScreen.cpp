#include "fitting/PosShifterBasedOnScreen.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "fitting/ScreenFit.h"

void PosShifterBasedOnScreen::Fields(engine::FieldVisitor& v) {
    v("targetSize", targetSize);
    v("minScale", minScale);
    v("maxScale", maxScale);
    v("scaleFactor", scaleFactor);
    v("shiftFactor", shiftFactor);
    v("minShift", minShift);
    v("maxShift", maxShift);
    v("yShift", yShift);
    v("xShift", xShift);
}

void PosShifterBasedOnScreen::OnCreate() { basePosition_ = transform().localPosition(); }

void PosShifterBasedOnScreen::OnEnable() {
    const engine::Vec2 screen = fitting::ScreenSize();
    const auto factor = fitting::AspectFactor(screen.x, screen.y, targetSize, minScale, maxScale);
    if (!factor) return;  // no screen or no target shape: leave it where it is
    scaleFactor = *factor;
    const float shift =
        fitting::ClampOrdered(transform().localScale().x - scaleFactor, minShift, maxShift) * shiftFactor;
    const engine::Vec3 p = basePosition_;
    // Read as the local position and written as the world one, as the scenes were laid out.
    transform().SetPosition({xShift ? p.x + shift : p.x, yShift ? p.y + shift : p.y, p.z});
}

TOBBI_REGISTER_COMPONENT(PosShifterBasedOnScreen);
