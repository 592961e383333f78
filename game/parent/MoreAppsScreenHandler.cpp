#include "parent/MoreAppsScreenHandler.h"

#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"

void MoreAppsScreenHandler::OnStart() {
    if (!canvas || !moreAppsPanel || !playButton) return;
    // The button is a square in the width the panel leaves free, never taller than half the screen.
    const float width = canvas->rect().w;
    const float height = canvas->rect().h;
    const float free = width - moreAppsPanel->anchoredPosition.x - moreAppsPanel->sizeDelta.x;
    const float side = height < free ? height * 0.5f : free * 2.0f / 3.0f;
    playButton->sizeDelta = {side, side};
    playButton->SetAnchoredPosition({(width - free) * 0.5f, 0});
}

void MoreAppsScreenHandler::GoToHomeScreen() {
    PluginManager* facade = PluginManager::Instance;
    if (_leaving || !facade) return;  // one switch, however often the button is pressed
    _leaving = true;
    facade->PlaySound(CommonSound::ButtonClick);
    facade->SwitchScene(GameScenes::HomeScene);
}

TOBBI_REGISTER_COMPONENT(MoreAppsScreenHandler);
