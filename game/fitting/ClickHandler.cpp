/*
 * Passes a pointer click on to the OnClick actions. EnableClick and DisableClick switch the
 * collider found at creation, and OnPointerClick checks that same collider before it invokes
 * anything.
 */
#include "fitting/ClickHandler.h"

#include "engine/content/ComponentRegistry.h"

void ClickHandler::Fields(engine::FieldVisitor& v) {
    v("OnClick", OnClick);
    v.Method("EnableClick", [this] { EnableClick(); });
    v.Method("DisableClick", [this] { DisableClick(); });
}

void ClickHandler::EnableClick() {
    if (auto* c = _collider2D.get()) c->SetEnabled(true);
}

void ClickHandler::DisableClick() {
    if (auto* c = _collider2D.get()) c->SetEnabled(false);
}

void ClickHandler::OnPointerClick(engine::PointerEventData&) {
    // A collider switched off takes no touches; this guards a click already under way.
    if (const auto* c = _collider2D.get(); c && !c->isActiveAndEnabled()) return;
    // Either a call or a listener is enough; with neither, nothing is invoked.
    if (!OnClick.calls.empty() || !OnClick.listeners.Empty()) OnClick.Invoke(&gameObject());
}

TOBBI_REGISTER_COMPONENT(ClickHandler);
