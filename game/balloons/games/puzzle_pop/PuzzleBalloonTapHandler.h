#pragma once
// A puzzle-pop balloon: the touch that pops it may release a puzzle piece where it was.
#include "balloons/core/BalloonTapHandler.h"

class PuzzleBalloonTapHandler : public BalloonTapHandler {
public:
    TOBBI_COMPONENT(PuzzleBalloonTapHandler)

    using BalloonTapHandler::OnPointerClick;
    using BalloonTapHandler::OnPointerDown;
    using BalloonTapHandler::OnPointerUp;
    void OnPointerDown(engine::SceneObject* selected, engine::Vec3 position) override;
    void OnPointerUp(engine::SceneObject*, engine::Vec3) override {}
    void OnPointerClick(engine::SceneObject*, engine::Vec3) override {}
};
