/*
 * Runs the settings panel and the credits panel that opens from it. The toggles pass changes to
 * AudioHandler and are then redrawn from what it reports, so no second copy of the switches is
 * kept here. OnStart wires the toggles and loads the credits text, which is split into blocks and
 * turned into text objects under creditsContent. The two panels take turns: one comes in from the
 * callback that runs when the other has left, and the settings flag stays raised until the
 * settings themselves are closed.
 */
#include "app/SettingsHandler.h"

#include <algorithm>
#include <sstream>

#include "app/AudioHandler.h"
#include "app/BuildSettings.h"
#include "app/CommonCanvasHandler.h"
#include "app/GameConstants.h"
#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "parent/EmailHandler.h"
#include "parent/NewScreenshotManager.h"

using namespace engine;

void SettingsHandler::Fields(FieldVisitor& v) {
    v("settings", settings);
    v("musicToggleBtn", musicToggleBtn);
    v("soundsToggleBtn", soundsToggleBtn);
    v("versionInfoTMP", versionInfoTMP);
    v("credits", credits);
    v("creditsContent", creditsContent);
    v("creditsScroll", creditsScroll);
    v("creditsScrollThumb", creditsScrollThumb);
    v.Method("ShowSettings", [this] { ShowSettings(); });
    v.Method("HideSettings", [this] { HideSettings(); });
    v.Method("OnSupportClicked", [this] { OnSupportClicked(); });
    v.Method("OnRateUsClicked", [this] { OnRateUsClicked(); });
    v.Method("OnMusicToggled", [this](bool on) { OnMusicToggled(on); });
    v.Method("OnSoundsToggled", [this](bool on) { OnSoundsToggled(on); });
    v.Method("OnCreditsClicked", [this] { OnCreditsClicked(); });
    v.Method("HideCredits", [this] { HideCredits(); });
    v.Method("OnMoreAppsClicked", [this] { OnMoreAppsClicked(); });
    v.Method("OnScreenshotClicked", [this] { OnScreenshotClicked(); });
}

void SettingsHandler::OnStart() {
    versionName = BuildSettings::Version;
    if (versionInfoTMP) versionInfoTMP->text = "Version: " + versionName;
    if (musicToggleBtn) musicToggleBtn->onValueChanged.AddListener([this](bool on) { OnMusicToggled(on); });
    if (soundsToggleBtn) soundsToggleBtn->onValueChanged.AddListener([this](bool on) { OnSoundsToggled(on); });
    CommonCanvasHandler::WireCloseButton(settings.get(), [this] { HideSettings(); });
    if (CommonCanvasHandler::Instance) CommonCanvasHandler::Instance->InitPanel(settings.get());
    // The credits panel is optional; without it the credits text is not loaded either.
    if (credits) {
        CommonCanvasHandler::WireCloseButton(credits.get(), [this] { HideCredits(); });
        if (CommonCanvasHandler::Instance) CommonCanvasHandler::Instance->InitPanel(credits.get());
        LoadCredits();
    }
}

// Lets go of the credits asset, whose handle has been kept since LoadCredits.
void SettingsHandler::OnDestroy() { _creditsHandle.Release(); }

// Works as the scroll bar of the credits: it sizes and places the thumb from the current scroll
// position and does nothing while the panel is inactive.
void SettingsHandler::OnLateUpdate() {
    if (!credits || !credits->activeInHierarchy() || !creditsScroll || !creditsScrollThumb || !creditsContent) return;
    const float view = RectTransform::Require(creditsScroll->gameObject()).rect().h;
    const float content = RectTransform::Require(*creditsContent).rect().h;
    // One unit of slack, so a tiny overhang from rounding does not bring up a thumb.
    const bool more = content > view + 1;
    creditsScrollThumb->gameObject().SetActive(more);
    if (!more) return;
    // The thumb takes the share of the track that the view takes of the content, but at least 60.
    // A view of 600 over content of 1800 gives 200; over 12000 it would be 30 and becomes 60. The
    // check above keeps content above zero here.
    const float thumb = std::max(view * view / content, 60.0f);
    // The scroll position is 1 at the top and 0 at the bottom, so it is flipped into the part
    // already read. The clamp keeps the thumb on its track when the list is dragged past an end.
    const float readTo = 1 - std::clamp(creditsScroll->verticalNormalizedPosition(), 0.0f, 1.0f);
    creditsScrollThumb->sizeDelta = {creditsScrollThumb->sizeDelta.x, thumb};
    // The thumb moves down over the space it leaves free. With a view of 600 and a thumb of 200 it
    // sits at 0 at the top, -200 halfway and -400 at the end.
    creditsScrollThumb->SetAnchoredPosition({creditsScrollThumb->anchoredPosition.x, -readTo * (view - thumb)});
}

void SettingsHandler::ShowSettings() {
    // The toggles are set before the panel comes in, so it never opens with outdated switches.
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
    AudioHandler::SetMusicSwitch(status);
    // Reads the switch back from AudioHandler. It sets the toggle without notifying, so this
    // callback does not trigger itself.
    RefreshSettings();
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
}

void SettingsHandler::OnSoundsToggled(bool status) {
    AudioHandler::SetSoundsSwitch(status);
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

void SettingsHandler::OnMoreAppsClicked() {
    // HideSettings plays the click sound itself, so none is played here.
    HideSettings();
    PluginManager::Instance->SwitchScene(GameScenes::MoreAppsScene);
}

void SettingsHandler::OnScreenshotClicked() {
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    // The screenshot starts from the callback, once the panel has left, so the settings are not in
    // the picture.
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Hide, settings.get(), [] {
        GameConstants::SetSettingPanelOpen(false);
        if (NewScreenshotManager::Instance) NewScreenshotManager::Instance->OnClick_TakeScreenShot();
    });
}

bool SettingsHandler::IsBgmEnabled() const { return AudioHandler::IsMusicOn(); }
bool SettingsHandler::IsSfxEnabled() const { return AudioHandler::IsSoundsOn(); }

// --- credits ---------------------------------------------------------------------------------------

void SettingsHandler::LoadCredits() {
    // Kept in a member so that the asset stays held until OnDestroy releases it.
    _creditsHandle = engine().Module<Catalog>().LoadAsset<TextAsset>(CREDITS_FILE);
    _creditsHandle.OnCompleted([this](LoadHandle<TextAsset> handle) {
        if (auto asset = handle.Result()) return ShowCredits(CreditsForReading(asset->text));
        log::Error(std::string("The credits could not be read: ") + handle.OperationException());
        // A failed load still shows the attribution, as one plain paragraph.
        ShowCredits({{false, "Tobbi Mini is made with Twemoji pictures (CC-BY 4.0) and the Comic Neue font "
                             "(SIL Open Font License 1.1)."}});
    });
}

void SettingsHandler::OnCreditsClicked() {
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    if (!credits) return;
    // Both panels share the backdrop: the credits come in once the settings have left. The settings
    // flag stays up meanwhile, so the home view's play button keeps still under the parent's panels.
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Hide, settings.get(), [self = Ref(this)] {
        if (!self || !CommonCanvasHandler::Instance) return;
        // Scrolls back to the top while the panel is still hidden, so each opening starts at the
        // first line.
        if (self->creditsScroll) self->creditsScroll->SetVerticalNormalizedPosition(1);
        CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Show, self->credits.get());
    });
}

void SettingsHandler::HideCredits() {
    PluginManager::Instance->PlaySound(CommonSound::ButtonClick);
    // Closing the credits leads back to the settings. The callback runs after the exit, when this
    // component may be gone, hence the Ref that is tested first.
    CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Hide, credits.get(), [self = Ref(this)] {
        if (!self || !CommonCanvasHandler::Instance) return;
        self->RefreshSettings();
        CommonCanvasHandler::Instance->SetVisibility(PanelVisibility::Show, self->settings.get());
    });
}

// Reduces simple markdown to headings and paragraphs. The lines "## Fonts", "One", "two" and "- a"
// become the heading "Fonts" and one paragraph, "One two" with the bullet "a" on a new line below
// it. Blank lines and headings end a paragraph.
std::vector<SettingsHandler::CreditsBlock> SettingsHandler::CreditsForReading(const std::string& markdown) {
    std::istringstream in(markdown);
    std::vector<CreditsBlock> blocks;
    std::string line;
    bool open = false;  // the last paragraph goes on with the next line
    while (std::getline(in, line)) {
        // With Windows line ends getline leaves the carriage return, and a blank line would not
        // count as empty and end its paragraph.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::erase(line, '`');
        // For a line of spaces the search finds nothing and returns npos; min turns that into the
        // line's length, so the whole line goes and it counts as blank.
        line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
        if (line.empty()) {
            open = false;
        } else if (line.rfind("# ", 0) == 0) {
            // The title: the panel has its own.
        } else if (line[0] == '#') {
            // The same guard for a line of nothing but # signs: "##" yields an empty heading,
            // where substr(npos) would throw.
            blocks.push_back({true, line.substr(std::min(line.find_first_not_of("# "), line.size()))});
            open = false;
        } else {
            const bool bullet = line.rfind("- ", 0) == 0;
            // Swaps the two characters "- " for a bullet sign and a space, so "- Font" reads "•
            // Font".
            if (bullet) line = "\u2022 " + line.substr(2);
            if (open)
                blocks.back().text += (bullet ? "\n" : " ") + line;  // hard-wrapped lines join up
            else
                blocks.push_back({false, line});
            open = true;
        }
    }
    return blocks;
}

// Adds objects and removes none, so a second call would show the text twice; LoadCredits runs
// once, from OnStart.
void SettingsHandler::ShowCredits(const std::vector<CreditsBlock>& blocks) {
    if (!creditsContent) return;
    for (const CreditsBlock& block : blocks) {
        SceneObject* o = engine().CreateObject(block.heading ? "Heading" : "Paragraph", &creditsContent->transform());
        RectTransform::Require(*o);
        auto* t = o->AddComponent<Text>();
        t->text = block.text;
        t->fontSize = block.heading ? 46 : 36;
        t->fontStyle = block.heading ? FontStyle::Bold : FontStyle::Normal;
        t->color = Color::Hex(block.heading ? 0x5A3E8C : 0x4A3A6E);
        t->raycastTarget = false;  // drags go to the scroll view
    }
}

TOBBI_REGISTER_COMPONENT(SettingsHandler);
