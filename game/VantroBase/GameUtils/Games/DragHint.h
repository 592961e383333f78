#pragma once
// The drag hint of the games on the kit: on the first visit from the grid the hand shows how to carry
// the tool (sponge, tongs) from where it rests to the first target still there; it goes at the first
// press.
#include "balloons/core/FingerDragDropTutoScript.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

struct DragHint {
    engine::Ref<engine::SceneObject> handParent;
    engine::Ref<FingerDragDropTutoScript> fingerDragandDropScript;
    bool isTutoShown = false;

    // The authored fields, under the names the templates give them.
    void Fields(engine::FieldVisitor& v) {
        v("handParent", handParent);
        v("fingerDragandDropScript", fingerDragandDropScript);
    }
    // Whether the hint should show in this visit (the cue is then used up).
    bool TakeCue();
    // From `tool` to the first active child of `targets`; nothing when there is none.
    void Show(engine::SceneObject& tool, engine::SceneObject& targets);
    void Hide();
};
