/*
 * Gives the app one object to call for scenes, sound, dialogs, settings and links, and passes each
 * request to a module component on the same object. OnCreate settles which copy is in charge,
 * OnStart looks up the modules and publishes three of them through AppServices, and OnDestroy
 * withdraws them. Most methods are plain forwards that use the looked-up pointers without a test,
 * so they need OnStart to have run and the module to be present. Loading transitions go to
 * LoadingSceneHandler's own instance instead. Actions for adults pass through the parental gate,
 * which runs a callback once access is granted.
 */
#include "app/PluginManager.h"

#include "app/AppServices.h"
#include "app/AudioHandler.h"
#include "app/BuildSettings.h"
#include "app/GameConstants.h"
#include "app/InAppReview.h"
#include "app/Log.h"
#include "app/PopUpDialogHandler.h"
#include "app/PrefsHandler.h"
#include "app/RateUsDialogHandler.h"
#include "app/SceneHandler.h"
#include "app/SettingsHandler.h"
#include "app/TouchBlockHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/core/Screen.h"
#include "engine/platform/Services.h"
#include "engine/core/StaticState.h"
#include "parent/ParentalGateHandler.h"

using namespace engine;

void PluginManager::OnCreate() {
    if (Instance && Instance != this) {
        // The start-up scene was loaded again: the first facade stays in charge. Its object goes
        // inactive at once, so the copy's modules never wake to take over the app's instances.
        gameObject().SetActive(false);
        engine().Destroy(&gameObject());
        return;
    }
    // Set before the log line below, because the log's default switch is read from this instance
    // and the line would otherwise be dropped.
    Instance = this;
    engine().KeepAcrossScenes(&gameObject());
    // The device: loads in the background at high priority, as many frames as the screen gives,
    // one finger at a time, and the screen never goes dark while a child plays.
    Screen::targetFrameRate = 300;
    Input().multiTouchEnabled = false;
    Screen::sleepNever = true;
    Log::Print(
        "App configuration\nBackground thread priority: HIGH\nTarget frame rate: MAX\nMultitouch enabled: "
        "FALSE\nSleep mode: NEVER SLEEP");
}

void PluginManager::OnStart() {
    // A rejected copy must not replace the published services with its own modules.
    if (Instance != this) return;
    SceneObject& o = gameObject();
    _sceneHandler = o.GetComponent<SceneHandler>();
    _audioHandler = o.GetComponent<AudioHandler>();
    _settingsHandler = o.GetComponent<SettingsHandler>();
    _touchBlockHandler = o.GetComponent<TouchBlockHandler>();
    _popUpDialogHandler = o.GetComponent<PopUpDialogHandler>();
    _rateUsDialogHandler = o.GetComponent<RateUsDialogHandler>();
    _parentalGateHandler = o.GetComponent<ParentalGateHandler>();
    _inAppReview = o.GetComponent<InAppReview>();
    // Lets code such as the loading transition block touch through AppServices without going
    // through this class.
    AppServices::touchBlocker = _touchBlockHandler;
    AppServices::sceneHandler = _sceneHandler;
    AppServices::audio = _audioHandler;
    // Installed only when there is a gate to ask, since OnQuitRequested depends on it. The handler
    // captures `this`, which is why OnDestroy has to remove it.
    if (_parentalGateHandler) engine().SetCloseRequestHandler([this] { OnQuitRequested(); });
    _addressableAssetHandler = std::make_unique<AddressableAssetHandler>(_addressablesLabelsAndTypes);
}

void PluginManager::OnDestroy() {
    // The destruction of a rejected copy ends here, leaving the first facade's instance, services
    // and close handler as they are.
    if (Instance != this) return;
    Instance = nullptr;
    // The published pointers refer to modules on this object, so they are withdrawn along with it.
    AppServices::Reset();
    engine().SetCloseRequestHandler(nullptr);  // closing quits again without the gate
}

void PluginManager::OnFixedUpdate() {
    // The back key only exists on phones; the desktop's Escape never reaches an action.
#ifdef __ANDROID__
    if (Input().backKeyDown && _onBackButtonPressed) _onBackButtonPressed();
#endif
}

// --- scenes ----------------------------------------------------------------------------------------

void PluginManager::SwitchScene(GameScenes scenes) { _sceneHandler->SwitchScene(static_cast<int>(scenes)); }
// The second argument is ignored: either value gives the same switch.
void PluginManager::SwitchSceneAndWait(GameScenes scenes, bool) {
    _sceneHandler->SwitchSceneAndWait(static_cast<int>(scenes));
}
void PluginManager::SwitchSceneWithoutLoadingScreen(GameScenes scene) {
    _sceneHandler->SwitchSceneWithoutLoadingScreen(static_cast<int>(scene));
}
std::shared_ptr<SceneEvent> PluginManager::RevealScene() { return _sceneHandler->RevealScene(); }
// Needs a live LoadingSceneHandler, as its instance is used directly. Each start should be paired
// with StopLoadingTransition, because the start blocks touch and the stop frees it.
void PluginManager::ShowLoadingTransition(LoadingTransitionType t) { LoadingSceneHandler::Instance->StartLoading(t); }
void PluginManager::StopLoadingTransition(Event<> endCallback) {
    LoadingSceneHandler::Instance->StopLoading(std::move(endCallback));
}
void PluginManager::SetIsShowAd(bool val) { _sceneHandler->SetIsShowAd(val); }
// A plain on or off passed to the touch blocker. CommonCanvasHandler calls it with true when a
// panel starts to move and with false when it rests.
void PluginManager::BlockTouch(bool value) { _touchBlockHandler->BlockTouch(value); }
bool PluginManager::IsTouchEnabled() const { return _touchBlockHandler->IsTouchEnabled(); }

// --- audio -----------------------------------------------------------------------------------------

void PluginManager::PlayBgSound() { _audioHandler->PlayBgMusic(); }
void PluginManager::PauseBgMusic() { _audioHandler->PauseBgMusic(); }
void PluginManager::PlayDefaultBgMusic() { _audioHandler->PlayDefaultBgMusic(); }
void PluginManager::ChangeBgSound(std::shared_ptr<AudioClip> clip) { _audioHandler->ChangeBgMusic(std::move(clip)); }
void PluginManager::PlaySound(CommonSound soundName) {
    // The key is turned into a clip first, and the sounds switch is then checked inside
    // AudioHandler::PlaySound.
    _audioHandler->PlaySound(_audioHandler->GetCommonAudioClip(soundName));
}
void PluginManager::PlaySound(std::shared_ptr<AudioClip> clip) { _audioHandler->PlaySound(std::move(clip)); }
void PluginManager::PlaySoundWithVariation(std::shared_ptr<AudioClip> clip) {
    _audioHandler->PlaySoundWithVariation(std::move(clip));
}
// This pair asks the settings module, while playback itself reads the stored switches through
// AudioHandler.
bool PluginManager::IsBgmEnabled() const { return _settingsHandler->IsBgmEnabled(); }
bool PluginManager::IsSfxEnabled() const { return _settingsHandler->IsSfxEnabled(); }

// --- dialogs, settings, review and gate ----------------------------------------------------------

void PluginManager::ShowPopUpWithNoButton(const std::string& title, const std::string& message) {
    _popUpDialogHandler->ShowPopUpWithNoButton(title, message);
}
void PluginManager::ShowPopUpWithSingleButton(const std::string& title, const std::string& message,
                                              const std::string& btnLabel, std::function<void()> onBtnClick) {
    _popUpDialogHandler->ShowPopUpWithSingleButton(title, message, btnLabel, std::move(onBtnClick));
}
void PluginManager::ShowPopUpWithDoubleButton(const std::string& title, const std::string& message,
                                              const std::string& positivebtnLabel,
                                              std::function<void()> onPositiveBtnClick,
                                              const std::string& negativebtnLabel,
                                              std::function<void()> onNegativeBtnClick) {
    _popUpDialogHandler->ShowPopUpWithDoubleButton(title, message, positivebtnLabel, std::move(onPositiveBtnClick),
                                                   negativebtnLabel, std::move(onNegativeBtnClick));
}
void PluginManager::HidePopUpDialog() { _popUpDialogHandler->HidePopUpDialog(); }
// A fixed message with an empty button action, for failures the player can do nothing about.
void PluginManager::ShowInternalIssuePopUp() {
    ShowPopUpWithSingleButton("Error", "Oops! An internal error has occurred. Please try again.", "OK", nullptr);
}
void PluginManager::ShowSettings() { _settingsHandler->ShowSettings(); }
void PluginManager::HideSettings() { _settingsHandler->HideSettings(); }
void PluginManager::ShowParentalGate(std::function<void()> onAccessGranted) {
    _parentalGateHandler->ShowParentalGate(std::move(onAccessGranted));
}
// Reached through the close handler set in OnStart. The engine quits only from the gate's
// callback, so a request that is not granted leaves the app running.
void PluginManager::OnQuitRequested() {
    Log::Print("Quit requested: asking for the parental gate");
    GameConstants::SetParentalGateOpen(true);
    ShowParentalGate([this] { engine().Quit(); });
}
// Asks the in-app review module, unlike the two methods below it, which both open the app's own
// rating dialog.
void PluginManager::OpenNativeRateUs() { _inAppReview->ShowReview(); }
void PluginManager::ShowRateUsDialog() { _rateUsDialogHandler->OpenRateUsDialog(); }
void PluginManager::OpenRateUsDialog() { _rateUsDialogHandler->OpenRateUsDialog(); }
// Opens the store page directly, with no gate at this point, so a caller that wants one must show
// it first.
void PluginManager::OpenRateUsInStore() { Platform().OpenLink(BuildSettings::StorePageUrl); }

// The shared path for the web pages. With both switches true, the click sounds, the gate flag is
// raised, the gate opens, and the link follows only when access is granted. With showParentalGate
// false, the link opens at once.
void PluginManager::OpenPage(const char* url, bool showParentalGate, bool playButtonClickSound) {
    if (playButtonClickSound) PlaySound(CommonSound::ButtonClick);
    if (showParentalGate) {
        GameConstants::SetParentalGateOpen(true);
        // The callback runs after this method has returned, so it carries its own copy of the text
        // and does not depend on the caller's pointer.
        const std::string link = url;
        ShowParentalGate([link] { Platform().OpenLink(link); });
    } else {
        Platform().OpenLink(url);
    }
}
void PluginManager::OpenPrivacyPolicy(bool showParentalGate, bool playButtonClickSound) {
    OpenPage(BuildSettings::PrivacyPolicyUrl, showParentalGate, playButtonClickSound);
}
void PluginManager::OpenTermsOfService(bool showParentalGate, bool playButtonClickSound) {
    OpenPage(BuildSettings::TermsOfServiceUrl, showParentalGate, playButtonClickSound);
}
// The key is ignored and the default text comes back unchanged, so callers must pass wording that
// is ready to show.
std::string PluginManager::GetLocalizedText(const std::string&, const std::string& defaultValue) const {
    return defaultValue;
}

// Holds one action at a time: a new one replaces the last, and an empty one has the same effect as
// RemoveBackButtonAction.
void PluginManager::SetBackButtonAction(std::function<void()> onBackButtonPressed) {
    _onBackButtonPressed = std::move(onBackButtonPressed);
}
void PluginManager::RemoveBackButtonAction() { _onBackButtonPressed = nullptr; }

TOBBI_REGISTER_COMPONENT(PluginManager);
TOBBI_STATIC_RESET(PluginManager, [] { PluginManager::ResetStatics(); });
