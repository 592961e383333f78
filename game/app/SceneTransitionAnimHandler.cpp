#include "app/SceneTransitionAnimHandler.h"

#include "app/AppServices.h"
#include "engine/content/ComponentRegistry.h"

void SceneTransitionAnimHandler::DisableTouch() { AppServices::BlockTouch(true); }
void SceneTransitionAnimHandler::EnableTouch() { AppServices::BlockTouch(false); }

bool SceneTransitionAnimHandler::CallMethod(std::string_view name, const engine::MethodArg&) {
    if (name == "DisableTouch") {
        DisableTouch();
        return true;
    }
    if (name == "EnableTouch") {
        EnableTouch();
        return true;
    }
    return false;
}

TOBBI_REGISTER_COMPONENT(SceneTransitionAnimHandler);
