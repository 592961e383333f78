#include "app/SceneTransitionEventHandler.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/StaticState.h"

bool SceneTransitionEventHandler::CallMethod(std::string_view name, const engine::MethodArg&) {
    if (name == "OnLoadingAnimationStart") {
        OnLoadingAnimationStart();
        return true;
    }
    if (name == "OnLoadingAnimationComplete") {
        OnLoadingAnimationComplete();
        return true;
    }
    return false;
}

TOBBI_REGISTER_COMPONENT(SceneTransitionEventHandler);
TOBBI_STATIC_RESET(SceneTransitionEventHandler, [] { SceneTransitionEventHandler::IsLoadAnimationComplete = false; });
