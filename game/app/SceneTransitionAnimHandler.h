#pragma once
// Animation-event targets on the transition's animated object: a close may raise the app's touch
// blocker, a reveal may lower it.
#include <string_view>

#include "engine/core/Object.h"

class SceneTransitionAnimHandler : public engine::Component {
public:
    TOBBI_COMPONENT(SceneTransitionAnimHandler)

    void DisableTouch();
    void EnableTouch();

    void Fields(engine::FieldVisitor& v) override;
};
