#pragma once
// The hint hand that shows a child how to drag: it taps at a start point, carries an imaginary
// object to an end point and, when asked, rubs there, over and over until it is reset.
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class FingerDragDropTutoScript : public engine::Component {
public:
    TOBBI_COMPONENT(FingerDragDropTutoScript)

    engine::Ref<engine::SceneObject> startTransform;
    engine::Ref<engine::SceneObject> endTransform;
    float handMoveTime = 1;
    float rubHandMoveTime = 0.2f;
    float pauseTime = 0.5f;
    float tapWaitTime = 0.6f;
    static constexpr std::string_view handTap = "HandTapAnimSR";
    static constexpr std::string_view handIdle = "HandIdleAnimHolded";
    engine::Ref<engine::Animator> anim;
    engine::Vec3 endPos_1{};
    engine::Vec3 endPos_2{};
    engine::Vec3 startPos{};
    float moveOffset = 0.3f;
    bool doRubAtEndPos = false;
    engine::Tween moveTween;
    engine::RoutineHandle moveRoutine;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    // Restarts the loop from its beginning.
    void ShowTuto();
    // Stops the loop and every tween on the hand, leaving it where it stands.
    void ResetMethod();
    // The new end point, and the rub centred on it.
    void ChangeEndTarget(engine::SceneObject* _newEndTransform);
    void ChangeStartTarget(engine::SceneObject* _newStartTransform) { startTransform = _newStartTransform; }
    // Puts the hand where the placement is, now.
    void ChangeStartPos(engine::SceneObject* _newStartTransform);
    void SetIsRub(bool val) { doRubAtEndPos = val; }

private:
    engine::Routine HandLoop();
    engine::Routine Rub();
    void Play(std::string_view state);
    void StopEverything();
};
