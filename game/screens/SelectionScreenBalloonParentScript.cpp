#include "screens/SelectionScreenBalloonParentScript.h"

#include "balloons/core/BalloonMainMovement.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"

void SelectionScreenBalloonParentScript::OnCreate() {
    // The movement sits on the balloon itself or, in some artwork, on the balloon's body below it.
    BalloonMainMovement* movement = GetComponent<BalloonMainMovement>();
    if (!movement) movement = gameObject().GetComponentInChildren<BalloonMainMovement>(true);
    balloonMainMovementScript = movement;
}

void SelectionScreenBalloonParentScript::Fields(engine::FieldVisitor& v) {
    v.Method("StartBalloonMoveUpAnim", [this] { StartBalloonMoveUpAnim(); });
}

void SelectionScreenBalloonParentScript::StartBalloonMoveUpAnim() {
    if (balloonMainMovementScript) balloonMainMovementScript->SetCanMove(true);
}

TOBBI_REGISTER_COMPONENT(SelectionScreenBalloonParentScript);
