/*
 * Adds bottom margin reporting to the shared safe-area cycle. Refreshing comes before reporting,
 * so listeners get the margin of the current area.
 */
#include "fitting/SafeMarginArea.h"

void SafeMarginArea::MarginFields(engine::FieldVisitor& v) {
    BaseFields(v);
    v("_bottomMargin", _bottomMargin);
    v("OnBottomMarginChanged", OnBottomMarginChanged);
}

void SafeMarginArea::OnCreate() {
    SafeAreaBase::OnCreate();
    ReportMargin();
}

void SafeMarginArea::OnUpdate() {
    Refresh();
    ReportMargin();
}

// After every refresh, whether or not it changed anything.
void SafeMarginArea::ReportMargin() {
    if (!OnBottomMarginChanged.calls.empty() || !OnBottomMarginChanged.listeners.Empty())
        OnBottomMarginChanged.Invoke(_bottomMargin);
}

void SafeMarginArea::Apply(const engine::Rect& safe) {
    _bottomMargin = safe.y;
    // One flag picks the axis: true fits the width, false the height, never both.
    FitAnchors(safe, fitsWidth_, !fitsWidth_);
    LogApplied(safe);
}
