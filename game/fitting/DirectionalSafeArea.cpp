#include "fitting/DirectionalSafeArea.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/ui/Canvas.h"
#include "fitting/ScreenFit.h"

void DirectionalSafeArea::Fields(engine::FieldVisitor& v) {
    v("type", type);
    BaseFields(v);
    v("_offset", _offset);
    v("_orginalPanelSize", _orginalPanelSize);
}

bool DirectionalSafeArea::TakePanel() {
    SafeAreaBase::TakePanel();
    // The same factor the canvas draws with, so an inset of n pixels adds exactly n pixels.
    const engine::Canvas* canvas = _panel->canvas();
    _offset = canvas ? canvas->scaleFactor() : 1.0f;
    if (!(_offset > 1e-6f)) _offset = 1;
    _orginalPanelSize = _panel->sizeDelta;
    return true;
}

void DirectionalSafeArea::Apply(const engine::Rect& safe) {
    const engine::Vec2 screen = fitting::ScreenSize();
    engine::Vec2 size = _orginalPanelSize;
    // Each side grows by the inset on that side: the top by the strip above the safe area, the
    // bottom by the strip below it (the safe area's origin is the screen's bottom-left).
    switch (type) {
        case Type::Top: size.y += (screen.y - (safe.y + safe.h)) / _offset; break;
        case Type::Bottom: size.y += safe.y / _offset; break;
        case Type::Left: size.x += safe.x / _offset; break;
        case Type::Right: size.x += (screen.x - (safe.x + safe.w)) / _offset; break;
    }
    _panel->SetSizeDelta(size);
}

TOBBI_REGISTER_COMPONENT(DirectionalSafeArea);
