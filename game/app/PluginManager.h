/*
 * Gives the app one object to call for scenes, audio, content, dialogs and settings, while the
 * work sits in separate handlers it refers to. Callers reach it through the static Instance, which
 * is null until it is set, so code that may run outside the component's life tests it first. Asset
 * loads are forwarded right here to the asset handler this component owns, which therefore has to
 * exist before the first load. Dialog, gate and back-key calls take callbacks, so control returns
 * to the caller at once and the answer comes later.
 */
#pragma once
// The app facade: the one component that lives for the whole run and through which every screen
// reaches scene switching, the catalogue, music and sounds, dialogs, settings, the gate and review.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AddressableAssetHandler.h"
#include "app/AddressableLabels.h"
#include "app/CommonSound.h"
#include "app/GameScenes.h"
#include "app/LoadingSceneHandler.h"
#include "app/SceneEvent.h"
#include "engine/core/Event.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
}
// Named but not included: the header keeps these types in Ref members and calls nothing on them. A
// source file that uses one of them directly must include that handler's own header.
class AudioHandler;
class SceneHandler;
class SettingsHandler;
class TouchBlockHandler;
class PopUpDialogHandler;
class RateUsDialogHandler;
class ParentalGateHandler;
class InAppReview;

class PluginManager : public engine::Component {
public:
    TOBBI_COMPONENT(PluginManager)

    AddressableLabelsAndTypes _addressablesLabelsAndTypes = AddressableLabels::FacadeOrder();
    bool showLog = true;
    // An inline static, so all source files that include this header share the same pointer.
    static inline PluginManager* Instance = nullptr;

    // Of the data members, showLog alone is offered to the visitor. The handler references below
    // are not, so they have to be filled in code.
    void Fields(engine::FieldVisitor& v) override { v("showLog", showLog); }
    void OnCreate() override;
    void OnStart() override;
    void OnFixedUpdate() override;
    void OnDestroy() override;

    // Scenes and transitions.
    void SwitchScene(GameScenes scenes);
    void SwitchSceneAndWait(GameScenes scenes, bool showLoading);
    void SwitchSceneWithoutLoadingScreen(GameScenes scene);
    std::shared_ptr<SceneEvent> RevealScene();
    void ShowLoadingTransition(LoadingTransitionType loadingTransitionType);
    // The default argument is an event without listeners, so a caller that needs no callback can
    // leave it out.
    void StopLoadingTransition(engine::Event<> endCallback = {});
    void SetIsShowAd(bool val);
    void BlockTouch(bool value);
    bool IsTouchEnabled() const;

    // Audio.
    void PlayBgSound();
    void PauseBgMusic();
    void PlayDefaultBgMusic();
    void ChangeBgSound(std::shared_ptr<engine::AudioClip> bgAudioClip);
    void PlaySound(CommonSound soundName);
    void PlaySound(std::shared_ptr<engine::AudioClip> soundAudioClip);
    void PlaySoundWithVariation(std::shared_ptr<engine::AudioClip> soundAudioClip);
    bool IsBgmEnabled() const;
    bool IsSfxEnabled() const;

    // Content catalogue.
    template <class T>
    engine::LoadHandle<T> LoadAsset(const std::string& assetName) {
        // The handler is used without a null check, so a load is valid only once
        // _addressableAssetHandler has been set.
        return _addressableAssetHandler->Load<T>(assetName);
    }
    template <class T>
    engine::LoadHandle<std::vector<std::shared_ptr<T>>> LoadAssets(const std::vector<std::string>& assetNames) {
        // A list of names yields one handle whose result is the whole vector, so the caller waits
        // once and not once for each name.
        return _addressableAssetHandler->Load<T>(assetNames);
    }

    // Dialogs, settings, review and gate.
    void ShowPopUpWithNoButton(const std::string& title, const std::string& message);
    void ShowPopUpWithSingleButton(const std::string& title, const std::string& message, const std::string& btnLabel,
                                   std::function<void()> onBtnClick);
    void ShowPopUpWithDoubleButton(const std::string& title, const std::string& message,
                                   const std::string& positivebtnLabel, std::function<void()> onPositiveBtnClick,
                                   const std::string& negativebtnLabel, std::function<void()> onNegativeBtnClick);
    void HidePopUpDialog();
    void ShowInternalIssuePopUp();
    void ShowSettings();
    void HideSettings();
    void ShowParentalGate(std::function<void()> onAccessGranted);
    void OpenNativeRateUs();
    void ShowRateUsDialog();
    void OpenRateUsDialog();
    void OpenRateUsInStore();
    void OpenPrivacyPolicy(bool showParentalGate, bool playButtonClickSound);
    void OpenTermsOfService(bool showParentalGate, bool playButtonClickSound);
    std::string GetLocalizedText(const std::string& key, const std::string& defaultValue) const;

    // The desktop asked to close the app (window close button, Alt+F4): only a grown-up who
    // passes the parental gate ends it.
    void OnQuitRequested();

    // The platform back key.
    void SetBackButtonAction(std::function<void()> onBackButtonPressed);
    void RemoveBackButtonAction();

    // Lends the pointer without giving up ownership: callers must not delete it, and it is null
    // while no handler is set.
    AddressableAssetHandler* addressableAssetHandler() const { return _addressableAssetHandler.get(); }

    // Clears the pointer and nothing else; the component itself is not destroyed by this.
    static void ResetStatics() { Instance = nullptr; }

private:
    void OpenPage(const char* url, bool showParentalGate, bool playButtonClickSound);

    engine::Ref<AudioHandler> _audioHandler;
    engine::Ref<SceneHandler> _sceneHandler;
    engine::Ref<SettingsHandler> _settingsHandler;
    engine::Ref<TouchBlockHandler> _touchBlockHandler;
    engine::Ref<PopUpDialogHandler> _popUpDialogHandler;
    engine::Ref<RateUsDialogHandler> _rateUsDialogHandler;
    engine::Ref<ParentalGateHandler> _parentalGateHandler;
    // The sole owner of the asset handler, so pointers lent out by addressableAssetHandler()
    // dangle once this component is gone.
    std::unique_ptr<AddressableAssetHandler> _addressableAssetHandler;
    // One slot, not a list: it holds a single action at a time, and an empty function stands for
    // no action.
    std::function<void()> _onBackButtonPressed;
    engine::Ref<InAppReview> _inAppReview;
};
