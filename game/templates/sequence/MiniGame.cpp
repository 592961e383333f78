/*
 * Carries a mini-game's start and end signals: each is counted and then raised as an event, and a
 * delayed end takes the same path after its wait. On creation the game looks for a hosting
 * sequence above itself, which other code reads to learn whether it runs inside one. Sound and
 * loading-screen requests are passed to app-wide instances and dropped when there is none.
 */
#include "templates/sequence/MiniGame.h"

#include "app/PluginManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "templates/sequence/GameSequenceHandler.h"

namespace VantroBase::Core::Scripts {

void MiniGame::Fields(engine::FieldVisitor& v) {
    v("nextGameTransitionType", nextGameTransitionType);
    v("playConfettiOnEnd", playConfettiOnEnd);
    v("onGameComplete", onGameComplete);
    v("onGameInit", onGameInit);
    v("onGameUnload", onGameUnload);
    v.Method("InitGame", [this] { InitGame(); });
    v.Method("EndGame", [this] { EndGame(); });
    v.Method("EndGameAfter", [this](float delay) { EndGame(delay); });
}

void MiniGame::RuntimeState(engine::StateWriter& w) const {
    w.Count("initialised", _initCount);
    w.Count("completions", _completeCount);
    w.Flag("inSequence", static_cast<bool>(gameSequenceHandler));
}

void MiniGame::OnCreate() {
    // The search starts at the parent, so a game at the root of the scene has no host.
    engine::SceneObject* parent = gameObject().parentObject();
    gameSequenceHandler = parent ? parent->GetComponentInParent<GameSequenceHandler>() : nullptr;
}

void MiniGame::InitGame() {
    // Counted before the event, so a listener that asks initialised() already gets true.
    ++_initCount;
    onGameInit.Invoke();
}

void MiniGame::EndGame() {
    engine::log::Info("Game Ended: " + gameObject().name);
    ++_completeCount;
    onGameComplete.Invoke();
}

// Only the wait happens here; the log line, the count and the event come when the delay has
// passed.
void MiniGame::EndGame(float delay) { Invoke("EndGame", delay, [this] { EndGame(); }); }

void MiniGame::PlaySound(std::shared_ptr<engine::AudioClip> audioClip) {
    if (PluginManager::Instance) PluginManager::Instance->PlaySound(std::move(audioClip));
}

void MiniGame::PlayBgSound(std::shared_ptr<engine::AudioClip> audioClip) {
    if (PluginManager::Instance) PluginManager::Instance->ChangeBgSound(std::move(audioClip));
}

void MiniGame::ShowLoadingTransition(LoadingTransitionType transitionType) {
    if (LoadingSceneHandler::Instance) LoadingSceneHandler::Instance->StartLoading(transitionType);
}

void MiniGame::StopLoadingTransition() {
    if (LoadingSceneHandler::Instance) LoadingSceneHandler::Instance->StopLoading();
}

}  // namespace VantroBase::Core::Scripts

using VantroBase::Core::Scripts::MiniGame;
TOBBI_REGISTER_COMPONENT(MiniGame);
