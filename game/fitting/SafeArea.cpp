/*
 * Fits both axes of the panel to each new safe area.
 */
#include "fitting/SafeArea.h"

#include "engine/content/ComponentRegistry.h"

void SafeArea::Fields(engine::FieldVisitor& v) {
    BaseFields(v);
    v("OnSafeAreaChanged", OnSafeAreaChanged);
}

void SafeArea::Apply(const engine::Rect& safe) {
    // Listeners hear of the new area before the anchors move.
    OnSafeAreaChanged.Invoke(safe);
    FitAnchors(safe, true, true);
    LogApplied(safe);
}

TOBBI_REGISTER_COMPONENT(SafeArea);
