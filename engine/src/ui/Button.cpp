/*
 * A pressable control that invokes its onClick event; Press is also offered to the field visitor
 * as a method.
 */
#include "engine/ui/Button.h"

#include "engine/content/ComponentRegistry.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(Button);

void Button::Press() { onClick.Invoke(); }

void Button::Fields(FieldVisitor& v) {
    PressableFields(v);
    v("onClick", onClick);
    v.Method("Press", [this] { Press(); });
}

}  // namespace engine
