#pragma once
// The settings panel of the parent area: the music and sounds switches, the version, support and
// rating, and the credits of the pictures and the font.
#include <string>
#include <vector>

#include "engine/content/Assets.h"
#include "engine/content/Catalog.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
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
    // The credits panel, opened from the settings (so it sits behind the gate too), and the column
    // its headings and paragraphs go into.
    engine::Ref<engine::SceneObject> credits;
    engine::Ref<engine::SceneObject> creditsContent;
    engine::Ref<engine::ScrollRect> creditsScroll;
    // A thin bar at the scroll view's right edge: how much there is to read and where the view is.
    engine::Ref<engine::RectTransform> creditsScrollThumb;

    // Where the content build puts the credits file in the catalogue.
    static constexpr const char* CREDITS_FILE = "Assets/Json/CREDITS.md";

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

    void ShowSettings();
    void HideSettings();
    void RefreshSettings();
    void OnMusicToggled(bool status);
    void OnSoundsToggled(bool status);
    void OnSupportClicked();
    void OnRateUsClicked();
    bool IsBgmEnabled() const;
    bool IsSfxEnabled() const;
    // The settings make way for the credits, which bring them back when closed.
    void OnCreditsClicked();
    void HideCredits();
    // The more-apps screen; the settings leave first.
    void OnMoreAppsClicked();
    // The settings leave, then a screenshot of the screen under them is taken.
    void OnScreenshotClicked();

    // The credits file's Markdown as headings and paragraphs to read: without their marks, bullets
    // on lines of their own, hard-wrapped lines joined so the panel wraps them at its own width.
    struct CreditsBlock {
        bool heading = false;
        std::string text;
    };
    static std::vector<CreditsBlock> CreditsForReading(const std::string& markdown);

private:
    void LoadCredits();
    void ShowCredits(const std::vector<CreditsBlock>& blocks);
    engine::LoadHandle<engine::TextAsset> _creditsHandle;
};
