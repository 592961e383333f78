/*
 * Tracks presses on a control and eases the draw scale of its target while it is held. Pointer
 * events only set flags; the update turns them into a scale, and a click counts only while the
 * control is interactable.
 */
#include "engine/ui/UiPressable.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiVisual.h"

namespace engine {

namespace {
constexpr float kLookSeconds = 0.03f;  // how quickly the pressed look follows the finger
}  // namespace

void UiPressable::PressableFields(FieldVisitor& v) {
    v("interactable", interactable);
    v("pressedScale", pressedScale);
    v("targetGraphic", targetGraphic);
}

bool UiPressable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void UiPressable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    over_ = true;
}

// Clears the press without asking IsInteractable, so a control switched off while held doesn't
// stay pressed.
void UiPressable::OnPointerUp(PointerEventData&) { pressed_ = false; }

void UiPressable::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) Tapped();
}

void UiPressable::OnPointerEnter(PointerEventData&) { over_ = true; }
void UiPressable::OnPointerExit(PointerEventData&) { over_ = false; }

RectTransform* UiPressable::LookTarget() const {
    if (const UiVisual* g = targetGraphic.get())
        if (RectTransform* r = g->rectTransform()) return r;
    return RectTransform::Of(gameObject());
}

void UiPressable::SetLook(float scale) {
    RectTransform* target = LookTarget();
    // When the target changes in mid-press, the former one gets its normal scale back.
    if (RectTransform* old = lookOn_.get(); old && old != target) old->drawScale = 1;
    if (target) target->drawScale = scale;
    lookOn_ = target;
}

void UiPressable::OnUpdate() {
    const float target = IsPressed() && IsInteractable() ? pressedScale : 1.0f;
    if (look_ == target) return;
    // Unscaled time: a paused game still answers a finger.
    const float dt = engine().time().unscaledDeltaTime;
    // Covers the same share of the gap per unit of time at any frame rate, about 63% in 0.03
    // seconds, and can't overshoot.
    look_ += (target - look_) * (1 - std::exp(-dt / kLookSeconds));
    if (std::fabs(target - look_) < 0.002f) look_ = target;
    SetLook(look_);
}

void UiPressable::OnDisable() {
    pressed_ = false;
    over_ = false;
    // Goes back to normal at once, without easing.
    look_ = 1;
    if (RectTransform* r = lookOn_.get()) r->drawScale = 1;
}

}  // namespace engine
