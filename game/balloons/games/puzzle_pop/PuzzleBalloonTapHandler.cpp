/*
 * A press on a balloon that has not popped hides the tap hint and hands the balloon's position and
 * parent to the spawner, then plays the burst and its sound.
 */
#include "balloons/games/puzzle_pop/PuzzleBalloonTapHandler.h"

#include "balloons/games/puzzle_pop/PuzzleBalloonSpawnner.h"
#include "engine/content/ComponentRegistry.h"

void PuzzleBalloonTapHandler::OnPointerDown(engine::SceneObject*, engine::Vec3) {
    // A balloon already bursting gives nothing more.
    if (HasPopped()) return;
    if (PuzzleBalloonSpawnner* spawner = PuzzleBalloonSpawnner::Instance.get()) {
        spawner->HideTutoMethod();
        spawner->PuzzlePieceSpawnLogic(transform().position(), transform().parent());
    }
    PlayPopEffect();
    PlayPopSound();
}

TOBBI_REGISTER_COMPONENT(PuzzleBalloonTapHandler, BalloonTapHandler);
