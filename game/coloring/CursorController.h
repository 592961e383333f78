#pragma once
// A pointer picture that flies to where the finger touched, waits a moment and runs an action:
// it shows a child what a button press does before it happens. Parked hidden at the bottom
// centre of the screen between flights.
#include <functional>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class CursorController : public engine::Component {
public:
    TOBBI_COMPONENT(CursorController)

    engine::Ref<engine::SceneObject> cursorGo;
    float cursorMoveTime = 1;
    float cursorClickWaitOffset = 0.5f;
    bool isCursorMoving = false;

    // Registered when created if none is; cleared when its object goes.
    static inline engine::Ref<CursorController> Instance;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnDestroy() override;

    // Flies to the current pointer position and then runs `toPerformMethodAfterCursorClick`
    // (with its arguments bound in); ignored while the pointer is already flying.
    void CursorClickButton(std::function<void()> toPerformMethodAfterCursorClick);
    void ResetCursorToInitialPos();
    void SetCursor(bool val);
    void SetCursorMoving(bool val) { isCursorMoving = val; }
    bool GetIsCursorMoving() const { return isCursorMoving; }

private:
    engine::Routine CoClick(engine::Vec3 target, std::function<void()> action);
};
