#include "engine/ui/Button.h"

#include "engine/content/ComponentRegistry.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(Button);

void Button::Press() { onClick.Invoke(); }

void Button::Fields(FieldVisitor& v) {
    PressableFields(v);
    v("onClick", onClick);
}

bool Button::CallMethod(std::string_view name, const MethodArg& arg) {
    if (name == "Press") {
        Press();
        return true;
    }
    return UiPressable::CallMethod(name, arg);
}

}  // namespace engine
