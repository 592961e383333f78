#pragma once
// What buttons and toggles share: reacting to a tap (down and up on the same control), being
// switched off, and a pressed look that shrinks the control a little while a finger holds it.
#include "engine/content/Fields.h"
#include "engine/input/PointerEvents.h"
#include "engine/core/Ref.h"

namespace engine {

class RectTransform;
class UiVisual;

class UiPressable : public Component,
                    public PointerDownListener,
                    public PointerUpListener,
                    public PointerClickListener,
                    public PointerEnterListener,
                    public PointerExitListener {
public:
    bool interactable = true;
    float pressedScale = 0.92f;  // drawn scale while held; 1 turns the pressed look off
    Ref<UiVisual> targetGraphic;  // what the pressed look shrinks; empty: the control itself

    // The control's own switch, and every canvas group above it.
    bool IsInteractable() const;
    // A finger is holding the control (and is over it).
    bool IsPressed() const { return pressed_ && over_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnUpdate() override;
    void OnDisable() override;

protected:
    // A tap: the click of an interactable control.
    virtual void Tapped() = 0;
    void PressableFields(FieldVisitor& v);

private:
    RectTransform* LookTarget() const;
    void SetLook(float scale);

    float look_ = 1;
    Ref<RectTransform> lookOn_;  // where the look was applied, to undo it there
    bool pressed_ = false;
    bool over_ = false;
};

}  // namespace engine
