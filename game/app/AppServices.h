#pragma once
// What the app's modules reach of each other. The app facade fills these slots on its first frame;
// tests set them directly. A call whose module is absent is skipped (the switch helper says so).
#include <functional>
#include <memory>

#include "app/GameScenes.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
}  // namespace engine
class AudioHandler;
class SceneHandler;
class TouchBlockHandler;

struct AppServices {
    static inline engine::Ref<TouchBlockHandler> touchBlocker;
    static inline engine::Ref<SceneHandler> sceneHandler;
    static inline engine::Ref<AudioHandler> audio;
    // The advertising module's interstitial; empty while the app has none.
    static inline std::function<void()> showInterstitialAd;

    static void BlockTouch(bool value);
    static void ChangeBgSound(std::shared_ptr<engine::AudioClip> bgAudioClip);
    static void SwitchSceneWithoutLoadingScreen(GameScenes scene);
    static void Reset();
};
