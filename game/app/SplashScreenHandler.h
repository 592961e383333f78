#pragma once
// The start-up scene: readies the static catalogue module, plays the splash once over the scene,
// then changes the music to the home track and switches to the selection scene without the
// transition.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/render/Camera.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"

class SplashVideoPlayer;

class SplashScreenHandler : public engine::Component {
public:
    TOBBI_COMPONENT(SplashScreenHandler)

    // The splash file, among the raw files shipped with the app's content.
    static constexpr const char* SPLASH_FILE = "raw/WuzzoSplashScreenPortrait.splash.json";

    engine::Ref<engine::Camera> mainCamera;  // carries the splash player
    std::shared_ptr<engine::AudioClip> homeScreenMusic;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    static void InitAddressablesHelper();
    // The splash has ended (or could not play): hand over to the selection scene, once.
    void EndReached(SplashVideoPlayer& videoPlayer);

private:
    void HandOver();
    bool handedOver_ = false;
};
