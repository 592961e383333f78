/*
 * Passes two animation events on to the app's touch block, true for DisableTouch and false for
 * EnableTouch, and offers both to the visitor by name.
 */
#include "app/SceneTransitionAnimHandler.h"

#include "app/AppServices.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"

void SceneTransitionAnimHandler::DisableTouch() { AppServices::BlockTouch(true); }
void SceneTransitionAnimHandler::EnableTouch() { AppServices::BlockTouch(false); }

void SceneTransitionAnimHandler::Fields(engine::FieldVisitor& v) {
    v.Method("DisableTouch", [this] { DisableTouch(); });
    v.Method("EnableTouch", [this] { EnableTouch(); });
}

TOBBI_REGISTER_COMPONENT(SceneTransitionAnimHandler);
