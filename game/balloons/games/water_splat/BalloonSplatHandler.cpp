/*
 * Takes a hanging balloon from touch to splash. The touch detaches it from its rope point, sets it
 * falling and tells the spawner to refill that point; the trigger callback then hands the landing
 * to WaterSplashes. The _falling flag links the two halves, so a balloon still on its rope ignores
 * whatever it brushes against.
 */
#include "balloons/games/water_splat/BalloonSplatHandler.h"

#include "balloons/games/water_splat/BalloonWaterSplatSpawnner.h"
#include "balloons/water/WaterSplashes.h"
#include "engine/content/ComponentRegistry.h"

namespace {
}

void BalloonSplatHandler::Fields(engine::FieldVisitor& v) {
    BalloonTapHandler::Fields(v);
    v("balloonFallSpeed", balloonFallSpeed);
    v("balloonSelfDestroyTime", balloonSelfDestroyTime);
    v("nextBalloonSpawnDelay", nextBalloonSpawnDelay);
}

void BalloonSplatHandler::RuntimeState(engine::StateWriter& w) const {
    w.Flag("falling", _falling);
    w.Flag("burst", HasPopped());
}

void BalloonSplatHandler::OnCreate() { balloonDataSetter = GetComponent<BalloonDataSetter>(); }

void BalloonSplatHandler::OnPointerDown(engine::SceneObject*, engine::Vec3) {
    if (!canClick) return;
    // Cleared before detaching, because a second run would take the row's parent for the rope
    // point and hide that object's first child.
    canClick = false;
    DetachBalloon();
}

void BalloonSplatHandler::DetachBalloon() {
    BalloonWaterSplatSpawnner* spawner = BalloonWaterSplatSpawnner::instance.get();
    if (spawner) {
        spawner->PlayBalloonFallSound();
        spawner->HideTutoMethod();
    }
    // Read before SetParent below, which changes what parent() returns.
    engine::Transform* pointTransform = transform().parent();
    engine::SceneObject* point = pointTransform ? &pointTransform->gameObject() : nullptr;
    _falling = true;
    if (balloonDataSetter) balloonDataSetter->SetBalloonMovementData(true, BalloonMoveDirection::Bottom, balloonFallSpeed);
    // Off the rope where it hangs, upright, so it falls straight down.
    transform().SetParent(pointTransform ? pointTransform->parent() : nullptr, true);
    transform().SetEulerAngles({0, 0, 0});
    if (point) {
        // With the balloon gone, the rope is the point's one child, which is the state the spawner
        // requires before hanging another.
        if (engine::Transform* rope = point->transform().GetChild(0)) rope->gameObject().SetActive(false);
        // Started on the spawner, so the animation change does not depend on this balloon, which
        // may soon be gone.
        if (spawner) spawner->StartRoutine(SetAnimation(point->GetComponent<engine::Animator>(), ropeIdle, 0));
    }
    // Removes a balloon that never lands.
    engine().Destroy(&gameObject(), balloonSelfDestroyTime);
    if (spawner) spawner->OnBalloonDetached(point, nextBalloonSpawnDelay);
}

engine::Routine BalloonSplatHandler::SetAnimation(engine::Ref<engine::Animator> animator, std::string_view state,
                                                  float delay) {
    return BalloonWaterSplatSpawnner::SetAnimation(std::move(animator), state, delay);
}

void BalloonSplatHandler::CopyColors() {
    if (!balloonDataSetter) return;
    balloonColor = balloonDataSetter->GetBalloonColor();
    balloonPopEffectColor = balloonDataSetter->GetBalloonPopEffectColor();
}

void BalloonSplatHandler::OnTriggerEnter2D(engine::Collider2D& other) {
    // Only a falling balloon lands, and only once: the first thing it meets bursts it.
    if (!_falling || HasPopped()) return;
    BalloonWaterSplatSpawnner* spawner = BalloonWaterSplatSpawnner::instance.get();
    if (!spawner) return;
    CopyColors();
    // The character is tried first. A collider that is neither accepted here nor tagged Ground
    // leaves the balloon falling.
    if (WaterSplashes::SplashOnCharacter(*spawner, *this, balloonPopEffectColor, other)) return;
    if (other.gameObject().CompareTag("Ground"))
        WaterSplashes::SplashOnGround(*spawner, *this, balloonPopEffectColor, other.gameObject(), true,
                                      GROUND_SPLASH_SCALE);
}

TOBBI_REGISTER_COMPONENT(BalloonSplatHandler);
