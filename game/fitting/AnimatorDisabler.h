#pragma once
// An animation-event target that freezes its object in the last pose.
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class AnimatorDisabler final : public engine::Component {
public:
    TOBBI_COMPONENT(AnimatorDisabler)
    engine::Ref<engine::Animator> myAnimator;
    void SetAnimatorFalse();
    void Fields(engine::FieldVisitor& v) override;
};
