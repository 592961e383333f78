#pragma once
// Opens the scene transition at the end of the scene's first frame, for scenes entered with
// SwitchSceneAndWait that have nothing to prepare.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class RevealOnStart : public engine::Component {
public:
    TOBBI_COMPONENT(RevealOnStart)
    void OnStart() override;

private:
    engine::Routine Reveal();
};
