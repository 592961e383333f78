#pragma once
// A decorative balloon of the selection scene that waits in place until its animation clip lets it
// go (an animation event calls StartBalloonMoveUpAnim).
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class BalloonMainMovement;

class SelectionScreenBalloonParentScript : public engine::Component {
public:
    TOBBI_COMPONENT(SelectionScreenBalloonParentScript)

    engine::Ref<BalloonMainMovement> balloonMainMovementScript;

    void OnCreate() override;
    void Fields(engine::FieldVisitor& v) override;

    void StartBalloonMoveUpAnim();
};
