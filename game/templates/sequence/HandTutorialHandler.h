#pragma once
// The hint hand of mini-game templates: a list of hints (a tap at a point, or a drag from one point
// to another, repeated) played one after another as the game asks for the next.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace VantroBase::Core::Hand_Tutorial::Scripts {

enum class HandTutorialType { Tap = 0, Drag = 1 };

struct HandAnimation {
    HandTutorialType handTutorialType = HandTutorialType::Tap;
    engine::Ref<engine::SceneObject> fromPositionTransform;
    engine::Ref<engine::SceneObject> toPositionTransform;
    float duration = 1;
    void Fields(engine::FieldVisitor& v) {
        v("handTutorialType", handTutorialType);
        v("fromPositionTransform", fromPositionTransform);
        v("toPositionTransform", toPositionTransform);
        v("duration", duration);
    }
};

class HandTutorialHandler : public engine::Component {
public:
    TOBBI_COMPONENT(HandTutorialHandler)
    static inline const char* TapTrigger = "TAP";
    static inline const char* DownTrigger = "DOWN";

    engine::Ref<engine::Animator> handAnimator;
    std::vector<HandAnimation> handAnimations;
    int counter = 0;
    engine::Ref<engine::SceneObject> touchPanel;
    engine::RoutineHandle dragRoutine;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;

    void PlayNextTutorial();
    void PlayTutorial(const HandAnimation& handAnimation);
    void TapAt(engine::Vec3 position);
    engine::Routine Drag(engine::Vec3 fromPosition, engine::Vec3 toPosition, float duration);
    void HideTutorial();

private:
    void ShowHand(bool shown);
    engine::SceneObject* Hand() const;
    void SetTrigger(const char* trigger);
};

}  // namespace VantroBase::Core::Hand_Tutorial::Scripts
