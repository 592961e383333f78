/*
 * Starts the darts game's music and runs its drag hint. When the scene is revealed, OnRevealed
 * asks BalloonGameManager whether the hint is due and picks a random helper as its target;
 * ShowTuto then sends the hand from the dart towards it. HideTuto puts the hand away, at start and
 * again whenever DartController receives a press.
 */
#include "balloons/games/darts/PopWithDartManager.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/StaticState.h"
#include "screens/GameScreenHandler.h"

void PopWithDartManager::Fields(engine::FieldVisitor& v) {
    v("isTutoShown", isTutoShown);
    v("handParent", handParent);
    v("fingerDragandDropScript", fingerDragandDropScript);
    v("tutoHelperParent", tutoHelperParent);
    v("dartTransform", dartTransform);
    v("dartPickAudioArray", dartPickAudioArray);
    v("dartDropAudioArray", dartDropAudioArray);
    v("dartWallAudioArray", dartWallAudioArray);
    v("dartShootAudioArray", dartShootAudioArray);
    v("dartFallAudioArray", dartFallAudioArray);
    v.Method("HideTuto", [this] { HideTuto(); });
}

void PopWithDartManager::OnCreate() {
    if (!Instance) Instance = this;
    BalloonGameManager::PlayGameMusic();
}

void PopWithDartManager::OnEnable() {
    _revealToken = GameScreenHandler::OnSceneReveal.Subscribe([this] { OnRevealed(); });
}

// The event is static and its handler captures this component, so the subscription must not
// outlive the enabled state.
void PopWithDartManager::OnDisable() { GameScreenHandler::OnSceneReveal.Unsubscribe(_revealToken); }

void PopWithDartManager::OnStart() { HideTuto(); }

void PopWithDartManager::OnRevealed() {
    engine::SceneObject* helpers = tutoHelperParent.get();
    const int count = helpers ? helpers->transform().childCount() : 0;
    // A missing parent or one without children gives a count of 0 and makes the second argument
    // false. The next line dereferences helpers and needs a non-empty range, so it relies on the
    // cue being refused in that case.
    if (!BalloonGameManager::TakeTutorialCue(isTutoShown, handParent && fingerDragandDropScript && count > 0)) return;
    engine::SceneObject* end = &helpers->transform().GetChild(engine::Random::Shared().Range(0, count))->gameObject();
    // The dart serves as both the hand's start position and its start target.
    StartRoutine(ShowTuto(dartTransform, dartTransform, end, 0));
}

// The objects come in as references held by value: the routine can outlast its caller, and each
// may be destroyed during the delay, so they are tested after it.
engine::Routine PopWithDartManager::ShowTuto(engine::Ref<engine::SceneObject> startPos,
                                             engine::Ref<engine::SceneObject> startTransform,
                                             engine::Ref<engine::SceneObject> endTransform, float delay) {
    if (isTutoShown) co_return;
    co_await engine::Seconds(delay);
    if (handParent) handParent->SetActive(true);
    // Start and end are handed over before the hand is told to show itself.
    if (FingerDragDropTutoScript* hand = fingerDragandDropScript.get()) {
        if (startPos) hand->ChangeStartPos(startPos.get());
        if (startTransform) hand->ChangeStartTarget(startTransform.get());
        if (endTransform) hand->ChangeEndTarget(endTransform.get());
        hand->ShowTuto();
    }
    // HideTuto does not clear this flag, so once the hint has been shown, later calls of the
    // routine end at its first check.
    isTutoShown = true;
}

void PopWithDartManager::HideTuto() {
    if (FingerDragDropTutoScript* hand = fingerDragandDropScript.get()) hand->ResetMethod();
    if (handParent) handParent->SetActive(false);
}

void PopWithDartManager::DelayPlayAudio(const BalloonGameManager::Clips& clips, float delay) {
    StartRoutine(BalloonGameManager::DelayPlayAudio(clips, delay));
}

TOBBI_REGISTER_COMPONENT(PopWithDartManager);
// Lets the next manager created after a reset become the registered one.
TOBBI_STATIC_RESET(PopWithDartManager, [] { PopWithDartManager::Instance.reset(); });
