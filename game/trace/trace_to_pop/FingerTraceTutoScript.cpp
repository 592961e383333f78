/*
 * Loops a hand along a stroke as a routine: it jumps to the first point, plays the tap, then
 * starts one short move per remaining point, waits and begins again. ShowTuto stops whatever ran
 * before it starts anew. The loop has no end of its own, so ResetMethod must be called to stop it.
 */
#include "trace/trace_to_pop/FingerTraceTutoScript.h"

#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"

void FingerTraceTutoScript::Fields(engine::FieldVisitor& v) {
    v("handMoveTime", handMoveTime);
    v("tapWaitTime", tapWaitTime);
    v("eachPointStayTime", eachPointStayTime);
    v("pauseTime", pauseTime);
    v("anim", anim);
}

void FingerTraceTutoScript::ShowTuto(std::vector<engine::Vec3>& pathVectors) {
    for (engine::Vec3& p : pathVectors) p.z = 0;
    ResetMethod();
    // CoMove divides by the point count and reads the first point, so an empty path must stop
    // here.
    if (pathVectors.empty()) return;
    moveRoutine = StartRoutine(CoMove(pathVectors));
}

void FingerTraceTutoScript::ResetMethod() {
    StopAllRoutines();
    engine::KillTweensOf(&gameObject());
}

// Takes the points by value, so the running loop keeps its own copy when the caller's vector is
// refilled.
engine::Routine FingerTraceTutoScript::CoMove(std::vector<engine::Vec3> points) {
    const float step = handMoveTime / static_cast<float>(points.size());
    for (;;) {
        transform().SetPosition(points.front());
        if (anim) anim->Play(handTap);
        co_await engine::Seconds(tapWaitTime);
        if (anim) anim->Play(handIdle);
        for (size_t i = 1; i < points.size(); ++i) {
            engine::DoMove(transform(), points[i], step);
            co_await engine::Seconds(eachPointStayTime);
        }
        co_await engine::Seconds(pauseTime);
    }
}

TOBBI_REGISTER_COMPONENT(FingerTraceTutoScript);
