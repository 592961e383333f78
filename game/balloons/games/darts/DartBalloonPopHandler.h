/*
 * Swaps the tap handling inherited from BalloonTapHandler for a physics trigger, while the pop
 * state, effect and sound still come from that base.
 */
#pragma once
// A balloon of the darts game: fingers do nothing to it; the dart's tip ("Nail") pops it.
#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonTapHandler.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsCallbacks2D.h"

class DartBalloonPopHandler : public BalloonTapHandler, public engine::PhysicsCallbacks2D {
public:
    TOBBI_COMPONENT(DartBalloonPopHandler)

    static constexpr const char* NAIL_TAG = "Nail";

    void OnCreate() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    using BalloonTapHandler::OnPointerClick;
    using BalloonTapHandler::OnPointerDown;
    using BalloonTapHandler::OnPointerEnter;
    using BalloonTapHandler::OnPointerUp;
    // These empty bodies replace the base's pointer reactions; removing one would let that gesture
    // reach BalloonTapHandler again.
    void OnPointerDown(engine::SceneObject*, engine::Vec3) override {}
    void OnPointerUp(engine::SceneObject*, engine::Vec3) override {}
    void OnPointerClick(engine::SceneObject*, engine::Vec3) override {}
    void OnPointerEnter(engine::SceneObject*, engine::Vec3) override {}

    // Null until OnCreate has looked the component up, so callers have to check it.
    BalloonDataSetter* DataSetter() const { return _balloonDataSetter.get(); }

private:
    engine::Ref<BalloonDataSetter> _balloonDataSetter;
};
