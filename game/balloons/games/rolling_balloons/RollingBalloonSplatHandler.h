#pragma once
// A rolling water balloon: touching it does nothing; the first thing it lands on, the character
// or the ground, bursts it with a splash.
#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonTapHandler.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsCallbacks2D.h"

class RollingBalloonSplatHandler : public BalloonTapHandler, public engine::PhysicsCallbacks2D {
public:
    TOBBI_COMPONENT(RollingBalloonSplatHandler)

    engine::Color balloonColor{1, 1, 1, 1};
    engine::Color balloonSplashColor{1, 1, 1, 1};
    engine::Ref<BalloonDataSetter> balloonDataSetter;

    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;

    using BalloonTapHandler::OnPointerClick;
    using BalloonTapHandler::OnPointerDown;
    using BalloonTapHandler::OnPointerEnter;
    using BalloonTapHandler::OnPointerUp;
    void OnPointerDown(engine::SceneObject*, engine::Vec3) override {}
    void OnPointerUp(engine::SceneObject*, engine::Vec3) override {}
    void OnPointerClick(engine::SceneObject*, engine::Vec3) override {}
    void OnPointerEnter(engine::SceneObject*, engine::Vec3) override {}

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void CopyColors();
    // Out of the simulation before it bursts, so it pushes nothing on its way out.
    void RemoveBody();
};
