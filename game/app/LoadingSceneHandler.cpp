/*
 * Covers the screen with an animated object and uncovers it again, using two routines. The start
 * routine blocks touch, records the animator under the current type and plays the close animation.
 * The stop routine waits for the completion flag in SceneTransitionEventHandler, plays the reveal,
 * then frees touch and raises the callbacks. That flag is shared with the scene switch.
 */
#include "app/LoadingSceneHandler.h"

#include <string>
#include <utility>

#include "app/AppServices.h"
#include "app/SceneTransitionEventHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

std::string_view LoadingTransitionTypeName(LoadingTransitionType type) {
    switch (type) {
        case LoadingTransitionType::DefaultTransition: return "DefaultTransition";
        case LoadingTransitionType::FadeTransition: return "FadeTransition";
        case LoadingTransitionType::CustomTransition1: return "CustomTransition1";
    }
    return "UnknownTransition";
}

void LoadingSceneHandler::Fields(engine::FieldVisitor& v) {
    v("transitionObj", transitionObj);
    v("closeAnimLabel", closeAnimLabel);
    v("revealAnimLabel", revealAnimLabel);
}

void LoadingSceneHandler::StartLoading(LoadingTransitionType loadingTransitionType) {
    engine::log::Info(std::string(LoadingTransitionTypeName(loadingTransitionType)));
    startloadingCoroutine = StartRoutine(StartLoadingRoutine(loadingTransitionType));
}

void LoadingSceneHandler::StopLoading(engine::Event<> endCallback) {
    StartRoutine(StopLoadingRoutine(std::move(endCallback)));
}

engine::Routine LoadingSceneHandler::StartLoadingRoutine(LoadingTransitionType loadingTransitionType) {
    AppServices::BlockTouch(true);
    _currentTransitionType = loadingTransitionType;
    // Every type shows the one transition object, so they all look the same.
    engine::Animator* animator = transitionObj ? transitionObj->GetComponent<engine::Animator>() : nullptr;
    // Stored even when null, so StopLoadingRoutine finds no animator and skips the reveal.
    _transitionAnimators[loadingTransitionType] = animator;
    if (transitionObj) transitionObj->SetActive(true);
    // The flag is cleared only when a close animation will really play. Without that state,
    // clearing it would leave the stop routine waiting for an ending that nothing here starts.
    if (animator && animator->HasState(closeAnimLabel)) {
        // As in the scene switch: a stop asked for before the animator's first update still waits.
        SceneTransitionEventHandler::SetIsLoadAnimationComplete(false);
        animator->Play(closeAnimLabel);
    }
    co_await engine::NextFrame();
}

engine::Routine LoadingSceneHandler::StopLoadingRoutine(engine::Event<> endCallback) {
    // Ends a start routine still in its one-frame wait. The close animation already playing is not
    // affected, and the wait below lets it finish.
    if (startloadingCoroutine.IsRunning()) StopRoutine(startloadingCoroutine);
    startloadingCoroutine = {};
    co_await engine::Until([] { return SceneTransitionEventHandler::GetIsLoadAnimationComplete(); });
    if (engine::Animator* animator = _transitionAnimators[_currentTransitionType].get())
        animator->Play(revealAnimLabel);
    // Runs even when there was no animator to play, so touch returns and the callbacks fire after
    // the same half second.
    co_await _halfSecondWait;
    AppServices::BlockTouch(false);
    endCallback.Raise();
}

TOBBI_REGISTER_COMPONENT(LoadingSceneHandler);
TOBBI_STATIC_RESET(LoadingSceneHandler, [] { LoadingSceneHandler::Instance = nullptr; });
