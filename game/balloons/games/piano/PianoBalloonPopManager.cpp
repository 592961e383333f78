/*
 * Turns key presses into balloons and moves one tutorial finger through its stages. A request
 * enters through GenerateBalloon, and SetBalloonData creates the balloon, grows it in, sets it up
 * from the shared data set and schedules its removal. isTutoPlaying says whether the finger is
 * showing, while the two done flags let each stage happen once. Callers must hide the finger from
 * the keys before asking for the first balloon, since that request shows it again.
 */
#include "balloons/games/piano/PianoBalloonPopManager.h"

#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonGameManager.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace {
}

void PianoBalloonPopManager::Fields(engine::FieldVisitor& v) {
    v("balloonDataSO", balloonDataSO);
    v("balloonParent", balloonParent);
    v("balloonDestroyTime", balloonDestroyTime);
    v("fingerTapScript", fingerTapScript);
    v("isTutoPlaying", isTutoPlaying);
    v("isBalloonTutoDone", isBalloonTutoDone);
    v("isKeyTutoHideDone", isKeyTutoHideDone);
    v("isDoSortOrderThing", isDoSortOrderThing);
    v("currentSortOrder", currentSortOrder);
    v("sortOrderIncreaseFactor", sortOrderIncreaseFactor);
    v.Method("ShowTutoMethod", [this] { ShowTutoMethod(); });
    v.Method("HideTutoMethod", [this] { HideTutoMethod(); });
    v.Method("SetIsKeyTutoHideDone", [this](bool done) { SetIsKeyTutoHideDone(done); });
}

void PianoBalloonPopManager::RuntimeState(engine::StateWriter& w) const {
    w.Flag("tutoPlaying", isTutoPlaying);
    w.Count("balloonsReleased", _released);
}

void PianoBalloonPopManager::OnCreate() {
    // A live manager keeps its place; a second one still starts the music but is not reachable
    // through Instance.
    if (!Instance) Instance = this;
    BalloonGameManager::PlayGameMusic();
}

void PianoBalloonPopManager::OnDestroy() {
    // Only the registered manager clears the reference, so the end of a duplicate leaves the
    // active one in place.
    if (Instance == this) Instance.reset();
}

// If Fields has already set isTutoPlaying, the finger is left as the scene has it.
void PianoBalloonPopManager::OnStart() {
    // The scene places the finger on the keys.
    if (!isTutoPlaying && fingerTapScript) ShowTutoMethod();
}

void PianoBalloonPopManager::ShowTutoMethod() {
    FingerTapScript* finger = fingerTapScript.get();
    if (!finger) return;
    finger->gameObject().SetActive(true);
    finger->ShowTutoMethod();
    isTutoPlaying = true;
}

// Does nothing unless the tutorial is playing, so it can be called on every tap. The flag drops
// even when the finger object is gone.
void PianoBalloonPopManager::HideTutoMethod() {
    FingerTapScript* finger = fingerTapScript.get();
    if (!isTutoPlaying) return;
    if (finger) finger->gameObject().SetActive(false);
    isTutoPlaying = false;
}

engine::SceneObject* PianoBalloonPopManager::SetBalloonData(engine::Vec3 position, engine::Color popEffectColor,
                                                            const std::shared_ptr<engine::Sprite>& sprite,
                                                            float popEffectScale) {
    // The error is logged once per manager, but each later request still returns null.
    if (!balloonDataSO || !balloonDataSO->balloonPrefab) {
        if (!_reported) engine::log::Error("PianoBalloonPopManager: no balloon data set with a balloon template; no balloons");
        _reported = true;
        return nullptr;
    }
    const BalloonDataSO& set = *balloonDataSO;
    engine::SceneObject* balloon =
        engine::Instantiate(*set.balloonPrefab, balloonParent ? &balloonParent->transform() : nullptr);
    if (!balloon) return nullptr;  // the template loader has said why
    ++_released;
    balloon->transform().SetPosition({position.x, position.y, 0});

    // Only the first balloon gets the hint. The done flag is set even when there is no finger, so
    // later balloons do not try again.
    if (!isBalloonTutoDone) {
        if (FingerTapScript* finger = fingerTapScript.get()) {
            finger->gameObject().SetActive(true);
            finger->SetTargetTransform(balloon, true, -1);
            finger->ShowTutoMethod();
            isTutoPlaying = true;
        }
        isBalloonTutoDone = true;
    }

    // The template's own scale has to be read before the balloon is set to zero; read afterwards,
    // the goal would be zero and the balloon would never grow.
    const engine::Vec3 scale = balloon->transform().localScale();
    balloon->transform().SetLocalScale({0, 0, 0});
    engine::DoScale(balloon->transform(), scale, SCALE_IN_DURATION);

    if (BalloonDataSetter* setter = balloon->GetComponent<BalloonDataSetter>()) {
        setter->SetBalloonPopEffectColor(popEffectColor);
        setter->SetBalloonSprite(sprite);
        setter->SetBalloonPopEffectScale(popEffectScale);
        if (set.balloonPopAudio) setter->SetBalloonPopAudio(set.balloonPopAudio);
        // Both branches call the setter, so the data set decides about movement whatever the
        // template holds. The effect settings below follow the same rule.
        if (set.canBalloonsMove)
            setter->SetBalloonMovementData(true, set.balloonsMoveDirection, set.balloonsMoveSpeed);
        else
            setter->SetBalloonMovementData(false, BalloonMoveDirection::Top, 0);
        if (set.isShowBalloonEffect)
            setter->SetBalloonEffectData(true, set.balloonEffectType, set.balloonEffectSpeed, set.balloonEffectAmplitude);
        else
            setter->SetBalloonEffectData(false, BalloonEffectType::Horizontal, 0, 0);
        // With the default start and step of 2, successive balloons get the orders 2, 4, 6 and so
        // on. The counter is not wound back when balloons go.
        if (isDoSortOrderThing) {
            setter->SetSortingOrder(currentSortOrder);
            currentSortOrder += sortOrderIncreaseFactor;
        }
    } else {
        // The balloon is still placed, grown in and returned, only without the key's picture,
        // colour and sound.
        engine::log::Error("PianoBalloonPopManager: the balloon template has no BalloonDataSetter");
    }
    // Scheduled for every balloon that was created, so those nobody pops do not pile up. The
    // caller still receives a live object.
    engine().Destroy(balloon, balloonDestroyTime);
    return balloon;
}

TOBBI_REGISTER_COMPONENT(PianoBalloonPopManager);
// Instance is static and belongs to no single manager, so a reset is registered to empty it as
// well.
TOBBI_STATIC_RESET(PianoBalloonPopManager, [] { PianoBalloonPopManager::Instance.reset(); });
