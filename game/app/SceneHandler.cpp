#include "app/SceneHandler.h"

#include <string>
#include <utility>

#include "app/AppServices.h"
#include "app/Log.h"
#include "app/SceneTransitionEventHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void SceneHandler::Fields(engine::FieldVisitor& v) {
    v("transitionObj", transitionObj);
    v("transitionAnimator", transitionAnimator);
    v("closeAnimLabel", closeAnimLabel);
    v("revealAnimLabel", revealAnimLabel);
}

void SceneHandler::SwitchScene(int sceneNo) { StartRoutine(LoadScene(sceneNo, true)); }
void SceneHandler::SwitchSceneAndWait(int sceneNo) { StartRoutine(LoadScene(sceneNo, false)); }
void SceneHandler::SwitchSceneWithoutLoadingScreen(int sceneNo) {
    StartRoutine(LoadScene_WithotLoadingScreen(sceneNo, false));
}

std::shared_ptr<SceneEvent> SceneHandler::RevealScene() {
    auto sceneEvent = std::make_shared<SceneEvent>();
    StartRoutine(OpenScene(sceneEvent));
    return sceneEvent;
}

void SceneHandler::PlayClose() {
    if (transitionObj) transitionObj->SetActive(true);
    if (!transitionAnimator || !transitionAnimator->HasState(closeAnimLabel)) return;
    // The close animation clears the flag on its first frame; the animator only gets there on its
    // next update, and a reveal asked for before that must still wait for this close.
    SceneTransitionEventHandler::SetIsLoadAnimationComplete(false);
    transitionAnimator->Play(closeAnimLabel);
}

bool SceneHandler::IsInBuild(int sceneNo) {
    if (engine().scenes().HasScene(sceneNo)) return true;
    // Nothing is closed or blocked for a scene that cannot come: the child stays where it is.
    engine::log::Error("Scene " + std::to_string(sceneNo) + " is not in the build; staying on the current scene");
    return false;
}

engine::Routine SceneHandler::LoadSingle(int sceneNo) {
    // The completion callback may outlive this routine, so the flag lives on the heap.
    auto loaded = std::make_shared<bool>(false);
    engine().scenes().LoadSceneAsync(sceneNo).OnCompleted([loaded] { *loaded = true; });
    // A named wait: a capturing temporary inside the co_await expression is not safe with every
    // compiler we build with.
    engine::Until sceneLoaded([loaded] { return *loaded; });
    co_await sceneLoaded;
    Log::Print("Scene Loaded.");
}

engine::Routine SceneHandler::LoadScene(int sceneNo, bool autoReveal) {
    if (!IsInBuild(sceneNo)) co_return;
    AppServices::BlockTouch(true);
    PlayClose();
    co_await _waitForTransition;
    co_await LoadSingle(sceneNo);
    if (isShowAd) {
        if (AppServices::showInterstitialAd) AppServices::showInterstitialAd();
        isShowAd = false;
    }
    if (autoReveal) RevealScene();
}

engine::Routine SceneHandler::LoadScene_WithotLoadingScreen(int sceneNo, bool) {
    if (!IsInBuild(sceneNo)) co_return;
    AppServices::BlockTouch(true);
    co_await LoadSingle(sceneNo);
    AppServices::BlockTouch(false);
}

engine::Routine SceneHandler::OpenScene(std::shared_ptr<SceneEvent> sceneEvent) {
    co_await engine::Until([] { return SceneTransitionEventHandler::GetIsLoadAnimationComplete(); });
    if (transitionAnimator) transitionAnimator->Play(revealAnimLabel);
    sceneEvent->onStart_.Raise();
    co_await _waitForTransition;
    AppServices::BlockTouch(false);
    sceneEvent->OnEnd.Raise();
}

TOBBI_REGISTER_COMPONENT(SceneHandler);
