/*
 * Forwards calls between app modules through static slots. Each helper looks its module up at the
 * moment of the call and does nothing more when the slot is empty, so callers need no check of
 * their own.
 */
#include "app/AppServices.h"

#include <string>
#include <utility>

#include "app/AudioHandler.h"
#include "app/SceneHandler.h"
#include "app/TouchBlockHandler.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

void AppServices::BlockTouch(bool value) {
    if (TouchBlockHandler* blocker = touchBlocker.get()) blocker->BlockTouch(value);
}

// With no audio handler the clip is simply let go; it is not kept for a handler that arrives
// later.
void AppServices::ChangeBgSound(std::shared_ptr<engine::AudioClip> bgAudioClip) {
    if (AudioHandler* a = audio.get()) a->ChangeBgMusic(std::move(bgAudioClip));
}

void AppServices::SwitchSceneWithoutLoadingScreen(GameScenes scene) {
    SceneHandler* handler = sceneHandler.get();
    if (!handler) {
        // Without it the app would sit on the current screen for good; say why.
        engine::log::Error("App services: no scene handler to switch to scene " + std::to_string(static_cast<int>(scene)));
        return;
    }
    handler->SwitchSceneWithoutLoadingScreen(static_cast<int>(scene));
}

// The slots are static and outlast the modules they refer to, so all four are emptied here, the
// advertising callback included.
void AppServices::Reset() {
    touchBlocker.reset();
    sceneHandler.reset();
    audio.reset();
    showInterstitialAd = nullptr;
}

TOBBI_STATIC_RESET(AppServices, [] { AppServices::Reset(); });
