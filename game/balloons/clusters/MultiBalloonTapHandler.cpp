/*
 * Turns a tap on one balloon into its pop. The click subscription lives from OnEnable to OnDisable
 * and leads to OnPointerClick, which hides the finger, plays the sound and calls PlayPopEffect.
 * That makes the burst, reports to the cluster and removes the balloon. canClick guards the tap
 * and _popped guards the burst.
 */
#include "balloons/clusters/MultiBalloonTapHandler.h"

#include "balloons/clusters/MultiBalloonInitializer.h"
#include "balloons/clusters/MultiBalloonSpawnner.h"
#include "balloons/core/ParticleColorHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void MultiBalloonTapHandler::Fields(engine::FieldVisitor& v) {
    v("canClick", canClick);
    v("popEffectColor", popEffectColor);
    v("popEffectSpawnPos", popEffectSpawnPos);
    v("multiBalloonInitialiser", multiBalloonInitialiser);
    v("balloonStringType", balloonStringType);
}

void MultiBalloonTapHandler::OnEnable() {
    // Through the virtual reaction, so the feeding game's balloons get the taps.
    _clickToken = OnClick.Subscribe([this](engine::SceneObject* o, engine::Vec3 p) { OnPointerClick(o, p); });
}

// The subscribed lambda holds this object's pointer, so the token is used to take it out again.
void MultiBalloonTapHandler::OnDisable() { OnClick.Unsubscribe(_clickToken); }

void MultiBalloonTapHandler::OnPointerClick(engine::SceneObject*, engine::Vec3) {
    if (!canClick) return;
    canClick = false;
    if (MultiBalloonSpawnner* spawner = MultiBalloonSpawnner::instance.get()) spawner->HideTutoMethod();
    PlayPopSound();
    PlayPopEffect();
}

void MultiBalloonTapHandler::PlayPopSound() {
    if (MultiBalloonInitializer* cluster = multiBalloonInitialiser.get()) cluster->PlayPopAudio();
}

void MultiBalloonTapHandler::AttachmentLogic() {
    if (MultiBalloonInitializer* cluster = multiBalloonInitialiser.get()) cluster->AttachmentLogic();
}

void MultiBalloonTapHandler::DestroyBalloon() { engine().Destroy(&gameObject()); }

void MultiBalloonTapHandler::PlayPopEffect() {
    // Guards direct calls as well as taps. A balloon counted twice would finish a three-balloon
    // cluster with one still hanging.
    if (_popped) return;
    _popped = true;
    engine::log::Info("Play Pop Effect");
    MultiBalloonInitializer* cluster = multiBalloonInitialiser.get();
    if (cluster && cluster->popEffectPrefab) {
        engine::SceneObject* from = popEffectSpawnPos ? popEffectSpawnPos.get() : &gameObject();
        // No parent is passed, so the burst is not tied to the balloon destroyed below.
        engine::SceneObject* effect =
            engine::Instantiate(*cluster->popEffectPrefab, from->transform().position(), {0, 0, 0});
        if (effect) {
            const float s = cluster->popEffectScaleFactor;
            effect->transform().SetLocalScale({s, s, s});
            if (auto* tint = effect->GetComponent<ParticleColorHandler>()) tint->SetColor(popEffectColor);
        }
    } else {
        engine::log::Error("MultiBalloonTapHandler: '" + gameObject().Path() + "' has no cluster pop effect");
    }
    // Reached even without an effect, since the cluster finishes only when each balloon has been
    // counted.
    AttachmentLogic();
    DestroyBalloon();
}

TOBBI_REGISTER_COMPONENT(MultiBalloonTapHandler);
