/*
 * Runs the cycle the safe-area panels share. Creation takes the panel and refreshes, and each
 * refresh compares the current safe area with the last one and hands a changed one to the
 * subclass's Apply. Apply in turn can call FitAnchors, which turns pixels into fractions of the
 * screen.
 */
#include "fitting/SafeAreaBase.h"

#include <sstream>

#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "fitting/ScreenFit.h"

void SafeAreaBase::BaseFields(engine::FieldVisitor& v) { v("_panel", _panel); }

bool SafeAreaBase::TakePanel() {
    _panel = &engine::RectTransform::Require(gameObject());
    return true;
}

void SafeAreaBase::OnCreate() {
    if (TakePanel()) Refresh();
}

bool SafeAreaBase::Refresh() {
    // Updates still call this after TakePanel has returned false, so the panel is checked here
    // too.
    if (!_panel) return false;
    const engine::Rect safe = fitting::SafeAreaNow();
    if (safe == _lastSafeArea) return false;
    _lastSafeArea = safe;
    Apply(safe);
    return true;
}

void SafeAreaBase::FitAnchors(const engine::Rect& safe, bool width, bool height) {
    const engine::Vec2 screen = fitting::ScreenSize();
    if (!(screen.x > 0) || !(screen.y > 0)) return;  // a minimised window: keep the last fit
    engine::Vec2 min = _panel->anchorMin, max = _panel->anchorMax;
    if (width) {
        // Anchors are fractions of the parent: on a 1000x2000 screen, a safe area with y 100 and
        // height 1800 gives y anchors 0.05 and 0.95.
        min.x = safe.x / screen.x;
        max.x = (safe.x + safe.w) / screen.x;
    }
    if (height) {
        min.y = safe.y / screen.y;
        max.y = (safe.y + safe.h) / screen.y;
    }
    _panel->SetAnchors(min, max);
}

void SafeAreaBase::LogApplied(const engine::Rect& safe) const {
    const engine::Vec2 screen = fitting::ScreenSize();
    std::ostringstream line;
    line << TypeName() << ": " << gameObject().name << " fitted to the safe area x " << safe.x << " y " << safe.y
         << " w " << safe.w << " h " << safe.h << " of a " << screen.x << "x" << screen.y << " screen";
    engine::log::Info(line.str());
}

void SafeAreaBase::RuntimeState(engine::StateWriter& w) const {
    w.Point("lastSafeAreaMin", {_lastSafeArea.x, _lastSafeArea.y, 0});
    w.Point("lastSafeAreaSize", {_lastSafeArea.w, _lastSafeArea.h, 0});
}
