#pragma once
// The traced balloon: it cannot be touched while the picture is traced (its collider is off until
// release); once released, one touch pops it, its string goes, and the next picture is asked for.
#include "balloons/core/BalloonTapHandler.h"

class TraceBalloonTapHandler : public BalloonTapHandler {
public:
    TOBBI_COMPONENT(TraceBalloonTapHandler)

    TraceBalloonTapHandler() {
        canClick = true;
        popEffectColor = {0, 0, 1, 1};
        isPopAudioFromGameScreenHandler = true;
    }

    void OnStart() override;
    using BalloonTapHandler::OnPointerDown;
    void OnPointerDown(engine::SceneObject* selected, engine::Vec3 position) override;
    void OnPointerUp(engine::SceneObject*, engine::Vec3) override {}
    void OnPointerClick(engine::SceneObject*, engine::Vec3) override {}
    // The pop without its sound and without a next picture (leaving the game).
    void DestroyOnly();

private:
    void Burst(bool withSound);
};
