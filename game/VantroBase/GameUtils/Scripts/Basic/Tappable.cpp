/*
 * Turns pointer callbacks into at most one tap per press. A press notes its time and opens; a
 * quick release and a click both end in Tap, and whichever gets through first closes the press, so
 * the other does nothing.
 */
#include "VantroBase/GameUtils/Scripts/Basic/Tappable.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"

namespace VantroBase::GameUtils::Scripts {

void Tappable::Fields(engine::FieldVisitor& v) {
    Entity::Fields(v);
    v("onTap", onTap);
    v("isTappable", isTappable);
    v.Method("SetTappable", [this](bool value) { isTappable = value; });
}

void Tappable::RuntimeState(engine::StateWriter& w) const {
    w.Flag("isTappable", isTappable);
    w.Count("taps", _taps);
}

void Tappable::OnPointerDown(engine::PointerEventData&) {
    _pointerDownTime = static_cast<float>(engine().time().time);
    _pressOpen = true;
}

void Tappable::OnPointerUp(engine::PointerEventData&) {
    if (static_cast<float>(engine().time().time) - _pointerDownTime < kQuickTapSeconds) Tap();
}

// A longer press that still ends on the object is a tap too; the press raises only one.
void Tappable::OnPointerClick(engine::PointerEventData&) { Tap(); }

void Tappable::Tap() {
    if (!isTappable || !_pressOpen) return;
    // Closed before the listeners run, so one that leads back here cannot raise the same press
    // twice.
    _pressOpen = false;
    ++_taps;
    onTap.Invoke();
}

TOBBI_REGISTER_COMPONENT(Tappable, Entity);

}  // namespace VantroBase::GameUtils::Scripts
