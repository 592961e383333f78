/*
 * Raises and lowers the blocking panel, starting with it down so the scene opens without the
 * block. When no panel is set, BlockTouch does nothing and IsTouchEnabled returns false.
 */
#include "app/TouchBlockHandler.h"

#include "engine/content/ComponentRegistry.h"

void TouchBlockHandler::OnStart() { BlockTouch(false); }

void TouchBlockHandler::BlockTouch(bool value) {
    if (touchBlockPanel) touchBlockPanel->SetActive(value);
}

bool TouchBlockHandler::IsTouchEnabled() const { return touchBlockPanel && touchBlockPanel->activeSelf(); }

void TouchBlockHandler::Fields(engine::FieldVisitor& v) {
    v("touchBlockPanel", touchBlockPanel);
    v.Method("BlockTouch", [this](bool value) { BlockTouch(value); });
}

TOBBI_REGISTER_COMPONENT(TouchBlockHandler);
