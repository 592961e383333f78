/*
 * Offers the two animation events by name and registers how their shared flag is reset.
 */
#include "app/SceneTransitionEventHandler.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/StaticState.h"

void SceneTransitionEventHandler::Fields(engine::FieldVisitor& v) {
    v.Method("OnLoadingAnimationStart", [this] { OnLoadingAnimationStart(); });
    v.Method("OnLoadingAnimationComplete", [this] { OnLoadingAnimationComplete(); });
}

TOBBI_REGISTER_COMPONENT(SceneTransitionEventHandler);
// The flag is static and outlives the component, so a leftover true could let a reveal start too
// early.
TOBBI_STATIC_RESET(SceneTransitionEventHandler, [] { SceneTransitionEventHandler::IsLoadAnimationComplete = false; });
