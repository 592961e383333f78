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
}

void Toggle::SetIsOn(bool on) {
    const bool changed = on != isOn;
    isOn = on;
    ShowState();
    if (changed) onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowState();
}

void Toggle::ShowState() {
    if (Image* g = graphic.get(); g && g->enabled() != isOn) g->SetEnabled(isOn);
    if (Image* g = offGraphic.get(); g && g->enabled() == isOn) g->SetEnabled(!isOn);
}

void Toggle::OnEnable() { ShowState(); }

void Toggle::OnUpdate() {
    UiPressable::OnUpdate();
    ShowState();  // templates and animations may write isOn directly
}

bool Toggle::CallMethod(std::string_view name, const MethodArg& arg) {
    if (name == "SetIsOn" && arg.kind == MethodArg::Kind::Bool) {
        SetIsOn(arg.b);
        return true;
    }
    if (name == "Flip") {
        SetIsOn(!isOn);
        return true;
    }
    return UiPressable::CallMethod(name, arg);
}

}  // namespace engine
