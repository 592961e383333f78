/*
 * Answers the base walker's hooks by playing animator states, one for setting off and one for each
 * end. Without an animator the walker still moves and turns.
 */
#include "balloons/water/CharacterMoverWithAnimator.h"

#include "engine/content/ComponentRegistry.h"

void CharacterMoverWithAnimator::Fields(engine::FieldVisitor& v) {
    CharacterMover::Fields(v);
    v("myAnimator", myAnimator);
    v("moveRightAnimConstant", moveRightAnimConstant);
    v("rightEndAnimConstant", rightEndAnimConstant);
    v("moveLeftAnimConstant", moveLeftAnimConstant);
    v("leftEndAnimConstant", leftEndAnimConstant);
}

void CharacterMoverWithAnimator::Play(const std::string& state) {
    if (engine::Animator* a = myAnimator.get()) a->Play(state);
}

// The base class picks the direction before it calls this, so the state matches the first step.
void CharacterMoverWithAnimator::OnStartedMoving() { Play(isMovingLeft ? moveLeftAnimConstant : moveRightAnimConstant); }
// No walk state is started after a turn here.
void CharacterMoverWithAnimator::OnTurnedAtLeftEnd() { Play(leftEndAnimConstant); }
void CharacterMoverWithAnimator::OnTurnedAtRightEnd() { Play(rightEndAnimConstant); }

TOBBI_REGISTER_COMPONENT(CharacterMoverWithAnimator);
