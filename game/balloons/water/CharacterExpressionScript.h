#pragma once
// Plays one of the character's faces on its own animator, never the same face twice in a row.
// The animator stays off until the first face.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class CharacterExpressionScript : public engine::Component {
public:
    TOBBI_COMPONENT(CharacterExpressionScript)

    engine::Ref<engine::Animator> myAnimator;
    std::vector<std::string> expressionsAnimConstantArray;
    std::vector<int> usedCharacterExpressionListSet;
    int randomCharacterExpressionIndex = -1;
    int lastElementRelaxationForCharacterExpression = 1;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;

    void PlayExpressionAnim();
    void SetAnimatorFalse();

    int FacesPlayed() const { return _played; }

private:
    int _played = 0;
};
