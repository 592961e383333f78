#pragma once
// Opens the scene transition at the end of the scene's first frame, for scenes entered with
// SwitchSceneAndWait that have nothing to prepare.
#include "engine/Object.h"
#include "engine/Routine.h"

class RevealOnStart : public engine::Component {
public:
    TOBBI_COMPONENT(RevealOnStart)
    void OnStart() override;

private:
    engine::Routine Reveal();
};
