/*
 * Opens the selection scene on one of its two views, hands over from the home view to the
 * selection view, and rests the balloons when nobody touches the screen. The handover is driven by
 * two flags that the animation controllers raise through the static instance: initSelScreen starts
 * the selection view's entry, and disableHomeScreen then lets the home view be hidden. OnUpdate
 * shares the spawner's canSpawn with the view switches, and idleStopped_ records which of the two
 * turned it off.
 */
#include "screens/HomeSelectionToggleController.h"

#include <string>

#include "app/GameConstants.h"
#include "app/PluginManager.h"
#include "balloons/core/BalloonSpawnner.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "screens/HomeScreenAnimController.h"
#include "screens/PirrowSelectionScreenAnimController.h"

using namespace engine;

void HomeSelectionToggleController::Fields(FieldVisitor& v) {
    v("homeScreenGameobject", homeScreenGameobject);
    v("selScreenGameobject", selScreenGameobject);
    v("homeScreenAnimControllerScript", homeScreenAnimControllerScript);
    v("selectionScreenAnimControllerScript", selectionScreenAnimControllerScript);
    v("selScreenBalloonMethodGameobject", selScreenBalloonMethodGameobject);
    v("selScreenBalloonSpawnnerScript", selScreenBalloonSpawnnerScript);
    v("moreAppsGo", moreAppsGo);
    v.Method("SetMoreAppsVisibility", [this](bool value) { SetMoreAppsVisibility(value); });
    v.Method("OnSceneReveal", [this] { OnSceneReveal(); });
    v.Method("SetHomeScreen", [this](bool value) { SetHomeScreen(value); });
    v.Method("SetSelScreen", [this](bool value) { SetSelScreen(value); });
    v.Method("SetSelScreenBalloonMethodGo", [this](bool value) { SetSelScreenBalloonMethodGo(value); });
    v.Method("SetInitSelectionScreen", [this](bool value) { SetInitSelectionScreen(value); });
    v.Method("SetDisableHomeScreen", [this](bool value) { SetDisableHomeScreen(value); });
    v.Method("PerformAnimMethod", [this] { PerformAnimMethod(); });
}

void HomeSelectionToggleController::OnCreate() {
    // The first instance keeps the slot and a second one leaves it alone. OnDestroy clears it only
    // for its owner, so a duplicate going away does not unhook the live one.
    if (!instance) instance = this;
}

void HomeSelectionToggleController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void HomeSelectionToggleController::OnStart() {
    // The idle time counts from the scene's start. Left at 0, lastTouch_ would make a scene opened
    // 120 s or more into the run look idle at once.
    lastTouch_ = Time::unscaledTime();
    StartRoutine(OpenScene());
}

// Stopping is simpler for a child than a slower trickle: a still picture costs nothing to show,
// and one touch anywhere brings the balloons back as they were.
void HomeSelectionToggleController::OnUpdate() {
    BalloonSpawnner* spawner = selScreenBalloonSpawnnerScript.get();
    const double now = Time::unscaledTime();
    if (Input().TouchCount() > 0) {
        // This runs on each frame with a finger down, so a long hold counts as activity until it
        // is lifted.
        lastTouch_ = now;
        // Spawning restarts only if the idle rule stopped it. Balloons that a view switched off
        // stay off, however often the screen is touched.
        if (idleStopped_ && spawner) {
            idleStopped_ = false;
            // The chain may still be waiting out its interval: one chain, not two.
            spawner->generateGameDataCoroutine.Stop();
            spawner->RestartSpawn();
        }
        return;
    }
    // Testing canSpawn keeps a stop made by the views from being taken for an idle one. With the
    // last touch at 30 s, the stop comes on the first frame at 150 s or later, and idleStopped_
    // keeps it from repeating on the frames after.
    if (!idleStopped_ && spawner && spawner->canSpawn && now - lastTouch_ >= kIdleStopSeconds) {
        spawner->canSpawn = false;
        idleStopped_ = true;
        log::Info("HomeSelectionToggleController: no touch for two minutes; no new balloons until the next touch");
    }
}

// Both branches put the views in place before the wait, so the scene is revealed only at the end
// of a frame in which the right view is already active.
Routine HomeSelectionToggleController::OpenScene() {
    if (GameConstants::isShowHomeScreen) {
        SetHomeScreen(true);
        SetSelScreenBalloonMethodGo(true);
        SetSelScreen(false);
        SetMoreAppsVisibility(CanShowMoreApps());
    } else {
        // Back from a game: straight to the grid, quicker than from the home view.
        SetSelScreen(true);
        SetHomeScreen(false);
        SetSelScreenBalloonMethodGo(false);
        SetMoreAppsVisibility(false);
        // A multiplier of 2 halves the entry's durations, for example 0.8 s to 0.4 s. The scroll
        // view's slide is not among them and keeps its own time.
        if (selectionScreenAnimControllerScript) selectionScreenAnimControllerScript->PerformAnim(2);
    }
    co_await EndOfFrame{};
    if (PluginManager::Instance) PluginManager::Instance->RevealScene();
}

void HomeSelectionToggleController::SetMoreAppsVisibility(bool val) {
    if (moreAppsGo) moreAppsGo->SetActive(val);
    log::Info(std::string("MoreAppsToggle : ") + (val ? "true" : "false"));
}

// Does nothing when the scene opened on the home view, since there the entry has to wait for the
// play button and the fade.
void HomeSelectionToggleController::OnSceneReveal() {
    if (GameConstants::isShowHomeScreen) return;
    SetSelScreen(true);
    if (selectionScreenAnimControllerScript) selectionScreenAnimControllerScript->PerformAnim(2);
}

void HomeSelectionToggleController::SetHomeScreen(bool val) {
    if (homeScreenGameobject) homeScreenGameobject->SetActive(val);
}

void HomeSelectionToggleController::SetSelScreen(bool val) {
    if (selScreenGameobject) selScreenGameobject->SetActive(val);
}

// Clearing idleStopped_ first means a later touch cannot restart balloons that a view has just
// switched off. canSpawn is lowered before the balloons are destroyed. Without a spawner only the
// holder is switched.
void HomeSelectionToggleController::SetSelScreenBalloonMethodGo(bool val) {
    idleStopped_ = false;  // the views decide from here on
    if (selScreenBalloonMethodGameobject) selScreenBalloonMethodGameobject->SetActive(val);
    if (!selScreenBalloonSpawnnerScript) return;
    selScreenBalloonSpawnnerScript->canSpawn = val;
    if (!val) selScreenBalloonSpawnnerScript->DestroyAllBalloons();
}

void HomeSelectionToggleController::SetDisableHomeScreen(bool) { disableHomeScreen = true; }

void HomeSelectionToggleController::PerformAnimMethod() { StartRoutine(CoPerfoemAnim()); }

// The handover has two waits. The first ends when FadeOutAnim calls SetInit(true), 0.7 s into the
// zoom with the default timing, or at once if no home animation is set. The selection view's entry
// then starts, and the home view stays active under it until SetDisableHomeScreen is called. A
// flag that is already up lets its wait through.
Routine HomeSelectionToggleController::CoPerfoemAnim() {
    if (homeScreenAnimControllerScript) {
        homeScreenAnimControllerScript->PerformAnim();
    } else {
        // Nothing would ever say the fade has begun: bring the selection view in at once.
        log::Error("HomeSelectionToggleController: no home view animation set; the selection view comes in at once");
        initSelScreen = true;
    }
    Until fadeBegun([this] { return initSelScreen; });
    co_await fadeBegun;
    if (selectionScreenAnimControllerScript) selectionScreenAnimControllerScript->PerformAnim(1.5f);
    Until homeMayGo([this] { return disableHomeScreen; });
    co_await homeMayGo;
    SetHomeScreen(false);
}

TOBBI_REGISTER_COMPONENT(HomeSelectionToggleController);
TOBBI_STATIC_RESET(HomeSelectionToggleController, [] { HomeSelectionToggleController::instance = nullptr; });
