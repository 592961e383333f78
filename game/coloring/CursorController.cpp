/*
 * Plays a pretend click. CursorClickButton turns the pointer position into a world point and
 * starts CoClick, which shows the cursor object, tweens it to that point, waits, then hides and
 * parks it before running the caller's action. isCursorMoving is the shared gate: CoClick holds it
 * true for the flight, and CursorClickButton returns early while it is set.
 */
#include "coloring/CursorController.h"

#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/StaticState.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "screens/ScreenBoundsManager.h"

void CursorController::Fields(engine::FieldVisitor& v) {
    v("cursorGo", cursorGo);
    v("cursorMoveTime", cursorMoveTime);
    v("cursorClickWaitOffset", cursorClickWaitOffset);
}

void CursorController::RuntimeState(engine::StateWriter& w) const { w.Flag("isCursorMoving", isCursorMoving); }

void CursorController::OnCreate() {
    if (!Instance) Instance = this;
    SetCursor(false);
    ResetCursorToInitialPos();
}

void CursorController::OnDestroy() {
    if (Instance == this) Instance.reset();
}

void CursorController::ResetCursorToInitialPos() {
    if (engine::SceneObject* cursor = cursorGo.get())
        cursor->transform().SetPosition({0, -ScreenBoundsManager::GetScreenHalfHeight(), 0});
}

void CursorController::SetCursor(bool val) {
    if (engine::SceneObject* cursor = cursorGo.get()) cursor->SetActive(val);
}

void CursorController::CursorClickButton(std::function<void()> toPerformMethodAfterCursorClick) {
    // A request made during a flight is dropped together with its action, not queued.
    if (isCursorMoving) return;
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vec2 pointer = engine::Input().MousePosition();
    // Without a main camera the cursor flies to the world origin, and the action still runs.
    const engine::Vec3 target = camera ? camera->ScreenToWorldPoint({pointer.x, pointer.y, 0}) : engine::Vec3{};
    StartRoutine(CoClick(target, std::move(toPerformMethodAfterCursorClick)));
}

engine::Routine CursorController::CoClick(engine::Vec3 target, std::function<void()> action) {
    SetCursor(true);
    isCursorMoving = true;
    if (engine::SceneObject* cursor = cursorGo.get())
        engine::DoMove(cursor->transform(), {target.x, target.y, 0}, cursorMoveTime);
    // The tween itself is not awaited; this wait spans its duration plus the offset, 1 + 0.5 = 1.5
    // seconds with the defaults.
    co_await engine::Seconds(cursorMoveTime + cursorClickWaitOffset);
    // The flag is cleared and the cursor parked before the action runs, so the action may itself
    // call CursorClickButton and start a new flight.
    isCursorMoving = false;
    SetCursor(false);
    ResetCursorToInitialPos();
    if (action) action();
}

TOBBI_REGISTER_COMPONENT(CursorController);
TOBBI_STATIC_RESET(CursorController, [] { CursorController::Instance.reset(); });
