#include "app/SettingsHandler.h"

#include "app/BuildSettings.h"
#include "app/CommonCanvasHandler.h"
#include "app/GameConstants.h"
#include "app/PluginManager.h"
#include "app/PrefsHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "parent/EmailHandler.h"

using namespace engine;

void SettingsHandler::Fields(FieldVisitor& v) {
    v("settings", settings);
    v("musicToggleBtn", musicToggleBtn);
    v("soundsToggleBtn", soundsToggleBtn);
    v("versionInfoTMP", versionInfoTMP);
    v.Method("ShowSettings", [this] { ShowSettings(); });
    v.Method("HideSettings", [this] { HideSettings(); });
    v.Method("OnSupportClicked", [this] { OnSupportClicked(); });
    v.Method("OnRateUsClicked", [this] { OnRateUsClicked(); });
    v.Method("OnMusicToggled", [this](bool on) { OnMusicToggled(on); });
    v.Method("OnSoundsToggled", [this](bool on) { OnSoundsToggled(on); });
}

void SettingsHandler::OnStart() {
    versionName = BuildSettings::Version;
    if (versionInfoTMP) versionInfoTMP->text = "Version: " + versionName;
    if (musicToggleBtn) musicToggleBtn->onValueChanged.AddListener([this](bool on) { OnMusicToggled(on); });
    if (soundsToggleBtn) soundsToggleBtn->onValueChanged.AddListener([this](bool on) { OnSoundsToggled(on); });
    if (settings)
        if (Transform* close = settings->transform().Find("CloseButton"))
            if (auto* button = close->gameObject().GetComponent<Button>())
                button->onClick.AddListener([this] { HideSettings(); });
    if (CommonCanvasHandler::Instance) CommonCanvasHandler::Instance->InitPanel(settings.get());
}

void SettingsHandler::ShowSettings() {
    RefreshSettings();
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Show, settings.get());
    GameConstants::SetSettingPanelOpen(true);
}

void SettingsHandler::RefreshSettings() {
    // Showing the stored switches is not a change of them: no toggle callbacks here.
    if (soundsToggleBtn) soundsToggleBtn->SetIsOnWithoutNotify(IsSfxEnabled());
    if (musicToggleBtn) musicToggleBtn->SetIsOnWithoutNotify(IsBgmEnabled());
}

void SettingsHandler::HideSettings() {
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Hide, settings.get());
    GameConstants::SetSettingPanelOpen(false);
}

void SettingsHandler::OnMusicToggled(bool status) {
    PrefsHandler::SetPrefValue(PrefsAttribute::MusicStatus, status);
    if (status)
        PluginManager::Instance->PlayBgSound();
    else
        PluginManager::Instance->PauseBgMusic();
    RefreshSettings();
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
}

void SettingsHandler::OnSoundsToggled(bool status) {
    PrefsHandler::SetPrefValue(PrefsAttribute::SoundsStatus, status);
    RefreshSettings();
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
}

void SettingsHandler::OnSupportClicked() {
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    EmailHandler::SendEmail("");
}

void SettingsHandler::OnRateUsClicked() {
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    PluginManager::Instance->OpenRateUsInStore();
}

bool SettingsHandler::IsBgmEnabled() const { return PrefsHandler::GetStatus(PrefsAttribute::MusicStatus); }
bool SettingsHandler::IsSfxEnabled() const { return PrefsHandler::GetStatus(PrefsAttribute::SoundsStatus); }

TOBBI_REGISTER_COMPONENT(SettingsHandler);
