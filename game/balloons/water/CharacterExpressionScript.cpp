/*
 * Each request switches the face animator on and starts a state picked at random with the help of
 * a history list. The clip's closing event comes back through SetAnimatorFalse, which switches the
 * animator off until the next request.
 */
#include "balloons/water/CharacterExpressionScript.h"

#include "balloons/core/RandomFromListGetter.h"
#include "engine/content/ComponentRegistry.h"

void CharacterExpressionScript::Fields(engine::FieldVisitor& v) {
    v("myAnimator", myAnimator);
    v("expressionsAnimConstantArray", expressionsAnimConstantArray);
    v("lastElementRelaxationForCharacterExpression", lastElementRelaxationForCharacterExpression);
    v.Method("SetAnimatorFalse", [this] { SetAnimatorFalse(); });  // the faces' clips end with this event
}

void CharacterExpressionScript::RuntimeState(engine::StateWriter& w) const {
    w.Count("facesPlayed", _played);
    w.Count("randomCharacterExpressionIndex", randomCharacterExpressionIndex);
}

void CharacterExpressionScript::OnCreate() { SetAnimatorFalse(); }

void CharacterExpressionScript::PlayExpressionAnim() {
    engine::Animator* animator = myAnimator.get();
    const int count = static_cast<int>(expressionsAnimConstantArray.size());
    // With no animator or no states nothing is picked, so the history, the index and the count of
    // faces stay as they were.
    if (!animator || count == 0) return;
    // The last face's closing event has left the animator off, so it must be on again before a
    // state is played.
    animator->SetEnabled(true);
    randomCharacterExpressionIndex = RandomFromListGetter::GetRandomNonRepetitiveNumber(
        usedCharacterExpressionListSet, count, true, lastElementRelaxationForCharacterExpression);
    animator->Play(expressionsAnimConstantArray[static_cast<size_t>(randomCharacterExpressionIndex)]);
    ++_played;
}

void CharacterExpressionScript::SetAnimatorFalse() {
    if (engine::Animator* animator = myAnimator.get()) animator->SetEnabled(false);
}

TOBBI_REGISTER_COMPONENT(CharacterExpressionScript);
