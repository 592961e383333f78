#include "screens/SelectionScreenBalloonParentScript.h"

#include "balloons/core/BalloonMainMovement.h"
#include "engine/content/ComponentRegistry.h"

void SelectionScreenBalloonParentScript::OnCreate() {
    // The movement sits on the balloon itself or, in some artwork, on the balloon's body below it.
    BalloonMainMovement* movement = GetComponent<BalloonMainMovement>();
    if (!movement) movement = gameObject().GetComponentInChildren<BalloonMainMovement>(true);
    balloonMainMovementScript = movement;
}

bool SelectionScreenBalloonParentScript::CallMethod(std::string_view name, const engine::MethodArg&) {
    if (name != "StartBalloonMoveUpAnim") return false;
    StartBalloonMoveUpAnim();
    return true;
}

void SelectionScreenBalloonParentScript::StartBalloonMoveUpAnim() {
    if (balloonMainMovementScript) balloonMainMovementScript->SetCanMove(true);
}

TOBBI_REGISTER_COMPONENT(SelectionScreenBalloonParentScript);
