#pragma once
// The tutorial hand of tracing: it taps the start of the first stroke, then sweeps along it, pauses,
// and starts over until the first stroke is begun.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class FingerTraceTutoScript : public engine::Component {
public:
    TOBBI_COMPONENT(FingerTraceTutoScript)

    static constexpr const char* handTap = "HandTapAnimSR";
    static constexpr const char* handIdle = "HandIdleAnimHolded";

    float handMoveTime = 1.5f;
    float tapWaitTime = 0.5f;
    float eachPointStayTime = 0.05f;
    float pauseTime = 0.5f;
    engine::Ref<engine::Animator> anim;

    void Fields(engine::FieldVisitor& v) override;
    void ShowTuto(std::vector<engine::Vec3>& pathVectors);
    void ResetMethod();

private:
    engine::Routine CoMove(std::vector<engine::Vec3> points);
    engine::RoutineHandle moveRoutine;
};
