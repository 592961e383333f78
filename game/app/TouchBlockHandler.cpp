#include "app/TouchBlockHandler.h"

#include "engine/content/ComponentRegistry.h"

void TouchBlockHandler::OnStart() { BlockTouch(false); }

void TouchBlockHandler::BlockTouch(bool value) {
    if (touchBlockPanel) touchBlockPanel->SetActive(value);
}

bool TouchBlockHandler::IsTouchEnabled() const { return touchBlockPanel && touchBlockPanel->activeSelf(); }

bool TouchBlockHandler::CallMethod(std::string_view name, const engine::MethodArg& arg) {
    if (name != "BlockTouch") return false;
    BlockTouch(arg.kind == engine::MethodArg::Kind::Bool ? arg.b : arg.i != 0);
    return true;
}

TOBBI_REGISTER_COMPONENT(TouchBlockHandler);
