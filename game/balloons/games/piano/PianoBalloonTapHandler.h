#pragma once
// A piano balloon: it pops when a finger lands on it or slides onto it, and either pop takes the
// tutorial finger away.
#include "balloons/core/BalloonTapHandler.h"

class PianoBalloonTapHandler : public BalloonTapHandler {
public:
    TOBBI_COMPONENT(PianoBalloonTapHandler)

    using BalloonTapHandler::OnPointerDown;
    using BalloonTapHandler::OnPointerEnter;
    void OnPointerDown(engine::SceneObject* selected, engine::Vec3 position) override;
    void OnPointerEnter(engine::SceneObject* selected, engine::Vec3 position) override;
};
