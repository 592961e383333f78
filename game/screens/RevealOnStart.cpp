/*
 * Waits for the end of the frame before asking PluginManager to reveal the scene, and does nothing
 * without one.
 */
#include "screens/RevealOnStart.h"

#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"

void RevealOnStart::OnStart() { StartRoutine(Reveal()); }

engine::Routine RevealOnStart::Reveal() {
    co_await engine::EndOfFrame();
    if (PluginManager::Instance) PluginManager::Instance->RevealScene();
}

TOBBI_REGISTER_COMPONENT(RevealOnStart);
