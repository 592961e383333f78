/*
 * Offers SetAnimatorFalse as a method callable by name; it disables the referenced animator and
 * does nothing when there is none.
 */
#include "fitting/AnimatorDisabler.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"

void AnimatorDisabler::Fields(engine::FieldVisitor& v) {
    v("myAnimator", myAnimator);
    v.Method("SetAnimatorFalse", [this] { SetAnimatorFalse(); });
}

void AnimatorDisabler::SetAnimatorFalse() {
    if (engine::Animator* a = myAnimator.get()) a->SetEnabled(false);
}

TOBBI_REGISTER_COMPONENT(AnimatorDisabler);
