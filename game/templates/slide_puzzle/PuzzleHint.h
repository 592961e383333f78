#pragma once
// The puzzles' drag hint: the kit's hand, shown carrying from one object to another (a strip to its
// slot, the crayon to the next dot).
#include "VantroBase/GameUtils/Games/DragHint.h"

namespace VantroBase::Core::GameTemplates {

inline void ShowHintFromTo(DragHint& hint, engine::SceneObject& from, engine::SceneObject& to) {
    FingerDragDropTutoScript* hand = hint.fingerDragandDropScript.get();
    if (!hand || !hint.handParent) return;
    hint.handParent->SetActive(true);
    hand->ChangeStartPos(&from);
    hand->ChangeStartTarget(&from);
    hand->ChangeEndTarget(&to);
    hand->ShowTuto();
    hint.isTutoShown = true;
}

}  // namespace VantroBase::Core::GameTemplates
