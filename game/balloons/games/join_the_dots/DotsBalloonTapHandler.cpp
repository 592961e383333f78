/*
 * Pops the finished picture's balloon and makes sure the next picture is requested once. A tap,
 * the detector and the destroyer all go through AskForNext, whose flag lets the first one reach
 * the manager. A balloon that has passed the detector can therefore still be popped without
 * skipping a picture.
 */
#include "balloons/games/join_the_dots/DotsBalloonTapHandler.h"

#include "app/PluginManager.h"
#include "balloons/games/join_the_dots/JoinTheDotsManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "screens/GameScreenHandler.h"

namespace {
constexpr float NEXT_AFTER_POP = 0.5f;
}  // namespace

void DotsBalloonTapHandler::Fields(engine::FieldVisitor& v) {
    BalloonTapHandler::Fields(v);
    v("popEffectScale", popEffectScale);
    v("popEffectAudio", popEffectAudio);
}

void DotsBalloonTapHandler::RuntimeState(engine::StateWriter& w) const { w.Flag("askedForNext", _askedForNext); }

void DotsBalloonTapHandler::OnStart() { popEffectScaleFactor = popEffectScale; }

void DotsBalloonTapHandler::OnPointerDown(engine::SceneObject*, engine::Vec3) {
    if (!canClick || HasPopped()) return;
    canClick = false;
    PopLogic();
}

// Asks before destroying itself, and leaves half a second between the burst and the next picture.
void DotsBalloonTapHandler::PopLogic() {
    PlayPopEffect();
    PlayPopAudioEffect();
    AskForNext(NEXT_AFTER_POP);
    engine().Destroy(&gameObject());
}

void DotsBalloonTapHandler::PlayPopAudioEffect() {
    // Takes the handler's current clip on each pop; the authored clip plays when there is no
    // handler.
    if (GameScreenHandler::Instance) popEffectAudio = GameScreenHandler::Instance->randomPopAudioClip;
    if (PluginManager::Instance && popEffectAudio) PluginManager::Instance->PlaySound(popEffectAudio);
}

void DotsBalloonTapHandler::AskForNext(float delay) {
    if (_askedForNext) return;
    _askedForNext = true;
    if (JoinTheDotsManager* manager = JoinTheDotsManager::Instance.get()) manager->SetGame(delay);
}

void DotsBalloonTapHandler::DetectorMethod() { AskForNext(0); }

void DotsBalloonTapHandler::DestroyerMethod() {
    // Never leave the child without a picture: a balloon that slipped past the detector still asks.
    AskForNext(0);
    engine().Destroy(&gameObject());
}

TOBBI_REGISTER_COMPONENT(DotsBalloonTapHandler);
