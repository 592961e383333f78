/*
 * Runs the drag hint as a routine that repeats tap, carry and optional rub. The routine only waits
 * while tweens move the hand, so each wait has to match the duration of its tween. Start and end
 * objects are looked up again on every lap, but the rub follows points stored when the end target
 * was last set.
 */
#include "balloons/core/FingerDragDropTutoScript.h"

#include "engine/content/ComponentRegistry.h"

void FingerDragDropTutoScript::Fields(engine::FieldVisitor& v) {
    v("startTransform", startTransform);
    v("endTransform", endTransform);
    v("handMoveTime", handMoveTime);
    v("rubHandMoveTime", rubHandMoveTime);
    v("pauseTime", pauseTime);
    v("tapWaitTime", tapWaitTime);
    v("anim", anim);
    v("moveOffset", moveOffset);
    v("doRubAtEndPos", doRubAtEndPos);
    v.Method("ShowTuto", [this] { ShowTuto(); });
    v.Method("ResetMethod", [this] { ResetMethod(); });
    v.Method("SetIsRub", [this](bool rub) { SetIsRub(rub); });
}

void FingerDragDropTutoScript::OnStart() {
    // An end point authored in the template has its rub points ready before anyone changes it.
    if (endTransform) ChangeEndTarget(endTransform.get());
}

void FingerDragDropTutoScript::StopEverything() {
    StopAllRoutines();
    // The rub tweens as well as the carry: a tween left running would keep pulling the hand.
    engine::KillTweensOf(&gameObject());
    moveTween = {};
}

void FingerDragDropTutoScript::ShowTuto() {
    // Stopping first keeps a second call from leaving two loops moving the same hand.
    StopEverything();
    moveRoutine = StartRoutine(HandLoop());
}

void FingerDragDropTutoScript::ResetMethod() { StopEverything(); }

// Despite its name, startPos holds the centre of the rub. An end at (2, 1) with offset 0.3 gives
// rub points (2.3, 1.3) and (1.7, 0.7). Null clears the target but keeps the old points.
void FingerDragDropTutoScript::ChangeEndTarget(engine::SceneObject* _newEndTransform) {
    endTransform = _newEndTransform;
    if (!_newEndTransform) return;
    startPos = _newEndTransform->transform().position();
    endPos_1 = startPos + engine::Vec3{moveOffset, moveOffset, 0};
    endPos_2 = startPos - engine::Vec3{moveOffset, moveOffset, 0};
}

void FingerDragDropTutoScript::ChangeStartPos(engine::SceneObject* _newStartTransform) {
    if (_newStartTransform) transform().SetPosition(_newStartTransform->transform().position());
}

void FingerDragDropTutoScript::Play(std::string_view state) {
    if (engine::Animator* a = anim.get()) a->Play(state);
}

engine::Routine FingerDragDropTutoScript::HandLoop() {
    for (;;) {
        // Every lap waits at least one frame here, even if all the times are set to zero.
        co_await engine::NextFrame();
        if (engine::SceneObject* start = startTransform.get()) transform().SetPosition(start->transform().position());
        Play(handTap);
        co_await engine::Seconds(tapWaitTime);
        Play(handIdle);
        if (engine::SceneObject* end = endTransform.get())
            moveTween = engine::DoMove(transform(), end->transform().position(), handMoveTime);
        // The flag is read once per lap, after the carry has begun. With the default times a lap
        // waits 0.6 + 1 + 0.5 = 2.1 seconds without rubbing; with it, two rubs replace the pause.
        if (!doRubAtEndPos) {
            co_await engine::Seconds(handMoveTime + pauseTime);
            continue;
        }
        co_await engine::Seconds(handMoveTime);
        co_await Rub();
        co_await Rub();
    }
}

// In world space, like the points it visits: a hand under a moved or scaled parent still rubs
// around the end point.
engine::Routine FingerDragDropTutoScript::Rub() {
    engine::DoMove(transform(), endPos_1, rubHandMoveTime);
    co_await engine::Seconds(rubHandMoveTime);
    // This leg crosses the centre and is twice as long, so double time keeps the speed even.
    engine::DoMove(transform(), endPos_2, 2 * rubHandMoveTime);
    co_await engine::Seconds(2 * rubHandMoveTime);
    engine::DoMove(transform(), startPos, rubHandMoveTime);
    co_await engine::Seconds(rubHandMoveTime);
}

TOBBI_REGISTER_COMPONENT(FingerDragDropTutoScript);
