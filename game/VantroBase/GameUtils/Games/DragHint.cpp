/*
 * Points a tutorial hand from a tool to a target still in play, with Show working on its own
 * references and Hide coping with either of them unset.
 */
#include "VantroBase/GameUtils/Games/DragHint.h"

#include "balloons/core/BalloonGameManager.h"

bool DragHint::TakeCue() {
    return BalloonGameManager::TakeTutorialCue(isTutoShown, handParent && fingerDragandDropScript);
}

void DragHint::Show(engine::SceneObject& tool, engine::SceneObject& targets) {
    FingerDragDropTutoScript* hand = fingerDragandDropScript.get();
    if (!hand || !handParent) return;
    for (int i = 0; i < targets.transform().childCount(); ++i) {
        engine::SceneObject& target = targets.transform().GetChild(i)->gameObject();
        // Switched-off targets are passed over: with children 0 and 1 inactive the hand goes to
        // child 2, and the loop ends there.
        if (!target.activeSelf()) continue;
        handParent->SetActive(true);
        hand->ChangeStartPos(&tool);
        hand->ChangeStartTarget(&tool);
        hand->ChangeEndTarget(&target);
        hand->ShowTuto();
        isTutoShown = true;
        return;
    }
}

void DragHint::Hide() {
    if (FingerDragDropTutoScript* hand = fingerDragandDropScript.get()) hand->ResetMethod();
    if (handParent) handParent->SetActive(false);
}
