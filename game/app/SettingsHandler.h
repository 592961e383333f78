#pragma once
// The settings panel of the parent area: the music and sounds switches, the version, support and
// rating.
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class SettingsHandler : public engine::Component {
public:
    TOBBI_COMPONENT(SettingsHandler)

    engine::Ref<engine::SceneObject> settings;
    engine::Ref<engine::Toggle> musicToggleBtn;
    engine::Ref<engine::Toggle> soundsToggleBtn;
    engine::Ref<engine::Text> versionInfoTMP;
    std::string versionName;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    void ShowSettings();
    void HideSettings();
    void RefreshSettings();
    void OnMusicToggled(bool status);
    void OnSoundsToggled(bool status);
    void OnSupportClicked();
    void OnRateUsClicked();
    bool IsBgmEnabled() const;
    bool IsSfxEnabled() const;
};
