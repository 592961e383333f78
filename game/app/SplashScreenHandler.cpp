/*
 * Configures the splash player found on the main camera, starts it and moves on when its
 * endReached event arrives. Without a player OnStart goes on directly, so both paths meet in
 * HandOver.
 */
#include "app/SplashScreenHandler.h"

#include "app/AddressablesHelper.h"
#include "app/AppServices.h"
#include "app/GameScenes.h"
#include "app/SplashVideoPlayer.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

void SplashScreenHandler::Fields(engine::FieldVisitor& v) {
    v("mainCamera", mainCamera);
    v("homeScreenMusic", homeScreenMusic);
}

void SplashScreenHandler::InitAddressablesHelper() { AddressablesHelper::Init(AddressableLabels::HelperOrder()); }

void SplashScreenHandler::OnStart() {
    InitAddressablesHelper();
    SplashVideoPlayer* player = mainCamera ? mainCamera->GetComponent<SplashVideoPlayer>() : nullptr;
    if (!player) {
        engine::log::Error("Splash: the main camera has no splash player; going on without the splash");
        HandOver();
        return;
    }
    player->playOnAwake = false;
    player->url = SPLASH_FILE;
    player->isLooping = false;
    const engine::Ref<SplashScreenHandler> self(this);
    // Subscribed before Play, because a file that cannot play raises endReached inside that call.
    // The reference turns empty if this handler is freed before the player.
    player->endReached += [self](SplashVideoPlayer& p) {
        if (self) self->EndReached(p);
    };
    player->Play();
}

void SplashScreenHandler::EndReached(SplashVideoPlayer&) { HandOver(); }

void SplashScreenHandler::HandOver() {
    // Keeps a repeated end event from changing the music and switching the scene again.
    if (handedOver_) return;
    handedOver_ = true;
    AppServices::ChangeBgSound(homeScreenMusic);
    AppServices::SwitchSceneWithoutLoadingScreen(GameScenes::SelectionScene);
}

TOBBI_REGISTER_COMPONENT(SplashScreenHandler);
