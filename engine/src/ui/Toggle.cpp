/*
 * Holds an on/off state, shows it by enabling one of two images, and tells listeners when SetIsOn
 * changes it.
 */
#include "engine/ui/Toggle.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Image.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(Toggle);

void Toggle::Fields(FieldVisitor& v) {
    PressableFields(v);
    v("isOn", isOn);
    v("graphic", graphic);
    v("offGraphic", offGraphic);
    v("onValueChanged", onValueChanged);
    v.Method("SetIsOn", [this](bool on) { SetIsOn(on); });
    v.Method("Flip", [this] { SetIsOn(!isOn); });
}

void Toggle::SetIsOn(bool on) {
    const bool changed = on != isOn;
    // Stored and shown before the listeners run, so they see the new state.
    isOn = on;
    ShowState();
    if (changed) onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowState();
}

void Toggle::ShowState() {
    // Called every frame, so it touches an image only when its enabled state differs.
    if (Image* g = graphic.get(); g && g->enabled() != isOn) g->SetEnabled(isOn);
    if (Image* g = offGraphic.get(); g && g->enabled() == isOn) g->SetEnabled(!isOn);
}

void Toggle::OnEnable() { ShowState(); }

void Toggle::OnUpdate() {
    UiPressable::OnUpdate();
    ShowState();  // templates and animations may write isOn directly
}

}  // namespace engine
