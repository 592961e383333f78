/*
 * Carries out the home screen's button presses through PluginManager, and ignores them while there
 * is none. Settings and app links are opened from a callback handed to the parental gate, and the
 * shared gate flag is raised alongside so that HomescreenPlayBtn ignores touches meanwhile.
 */
#include "screens/MainScreenHandler.h"

#include "app/GameConstants.h"
#include "app/Log.h"
#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/platform/Services.h"
#include "screens/MoreAppsLinkGenerator.h"

void MainScreenHandler::OnStart() {
    // A button past the last link gets an empty link from GetMoreAppLink and is hidden too, so the
    // list may be longer than Count.
    for (size_t i = 0; i < appLinkButtons.size(); ++i)
        if (appLinkButtons[i])
            appLinkButtons[i]->SetActive(!MoreAppsLinkGenerator::GetMoreAppLink(static_cast<int>(i)).Link.empty());
}

void MainScreenHandler::OnClickPlayButton() {
    PluginManager* facade = PluginManager::Instance;
    // Once a switch has begun, further presses do nothing, not even play the sound.
    if (_switching || !facade) return;
    _switching = true;
    facade->PlaySound(playButtonClip);
    facade->SwitchSceneAndWait(GameScenes::SelectionScene, true);
}

void MainScreenHandler::OnClickSettingsButton() {
    PluginManager* facade = PluginManager::Instance;
    if (!facade) return;
    facade->PlaySound(CommonSound::ButtonClick);
    facade->ShowParentalGate([] {
        // The instance is looked up again when the callback runs, as the one used for the press
        // may have gone by then.
        if (PluginManager::Instance) PluginManager::Instance->ShowSettings();
    });
    // Touches under the gate must not reach the play button; the gate clears this when it closes.
    GameConstants::SetParentalGateOpen(true);
}

void MainScreenHandler::OpenMoreAppLink(int index) {
    PluginManager* facade = PluginManager::Instance;
    if (!facade) return;
    const std::string link = MoreAppsLinkGenerator::GetMoreAppLink(index).Link;
    if (link.empty()) {
        Log::PrintError("No app link " + std::to_string(index) + " to open");
        return;
    }
    facade->PlaySound(CommonSound::ButtonClick);
    // The link is captured by value because the callback can run after this method has returned.
    facade->ShowParentalGate([link] { engine::Platform().OpenLink(link); });
    GameConstants::SetParentalGateOpen(true);
}

TOBBI_REGISTER_COMPONENT(MainScreenHandler);
