/*
 * Adds animation to the base walker through its movement hooks, while the stepping and the turn
 * checks stay in CharacterMover.
 */
#pragma once
// The walker that also plays its walk and turn animations.
#include <string>

#include "balloons/water/CharacterMover.h"
#include "engine/anim/Animator.h"

class CharacterMoverWithAnimator : public CharacterMover {
public:
    TOBBI_COMPONENT(CharacterMoverWithAnimator)

    engine::Ref<engine::Animator> myAnimator;
    // These names are defaults that Fields exposes along with the animator; each has to match a
    // state of that animator.
    std::string moveRightAnimConstant = "MoveRight";
    std::string rightEndAnimConstant = "RightEnd";
    std::string moveLeftAnimConstant = "MoveLeft";
    std::string leftEndAnimConstant = "LeftEnd";

    void Fields(engine::FieldVisitor& v) override;

protected:
    void OnStartedMoving() override;
    void OnTurnedAtLeftEnd() override;
    void OnTurnedAtRightEnd() override;

private:
    void Play(const std::string& state);
};
