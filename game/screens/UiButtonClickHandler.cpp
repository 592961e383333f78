/*
 * Answers the play and settings presses of a home view by forwarding them to PluginManager, whose
 * Instance must exist before either press.
 */
#include "screens/UiButtonClickHandler.h"

#include "app/GameConstants.h"
#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"

void UiButtonClickHandler::Fields(engine::FieldVisitor& v) {
    v("_playButtonClip", _playButtonClip);
    v.Method("OnClickSettingsButton", [this] { OnClickSettingsButton(); });
    v.Method("OnClickPlayButton", [this] { OnClickPlayButton(); });
}

void UiButtonClickHandler::OnClickSettingsButton() {
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    // The settings call is handed over as a callback, so the press alone does not open them; the
    // callback looks Instance up when it runs.
    PluginManager::Instance->ShowParentalGate([] { PluginManager::Instance->ShowSettings(); });
    // The touch-driven play buttons ignore touches while the gate is up; the gate clears it.
    GameConstants::SetParentalGateOpen(true);
}

void UiButtonClickHandler::OnClickPlayButton() {
    PluginManager::Instance->PlaySound(_playButtonClip);
    PluginManager::Instance->SwitchSceneAndWait(GameScenes::SelectionScene, true);
}

TOBBI_REGISTER_COMPONENT(UiButtonClickHandler);
