#pragma once
// A water balloon hanging on a rope: the first touch lets it go and it falls; the first thing it
// lands on, the character or the ground, bursts it with a splash.
#include <string_view>

#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonTapHandler.h"
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/PhysicsCallbacks2D.h"

class BalloonSplatHandler : public BalloonTapHandler, public engine::PhysicsCallbacks2D {
    static constexpr float GROUND_SPLASH_SCALE = 0.5f;
public:
    TOBBI_COMPONENT(BalloonSplatHandler)

    engine::Color balloonColor{1, 1, 1, 1};
    engine::Color balloonPopEffectColor{1, 1, 1, 1};
    engine::Ref<BalloonDataSetter> balloonDataSetter;
    float balloonFallSpeed = 4;
    float balloonSelfDestroyTime = 8;
    float nextBalloonSpawnDelay = 0.5f;
    static constexpr std::string_view ropeIdle = "RopeIdle";
    static constexpr std::string_view ropeSwing = "RopeSwing";

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;

    using BalloonTapHandler::OnPointerDown;
    // Lets go of the rope on the first touch; later touches do nothing.
    void OnPointerDown(engine::SceneObject* selected, engine::Vec3 position) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void DetachBalloon();
    static engine::Routine SetAnimation(engine::Ref<engine::Animator> animator, std::string_view state, float delay);
    BalloonDataSetter* GetData() const { return balloonDataSetter.get(); }

    bool IsFalling() const { return _falling; }

private:
    void CopyColors();
    bool _falling = false;
};
