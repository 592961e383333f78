/*
 * Turns a press, drag steps and a release into tweens of the object and offers it to the
 * containers under it. The press saves the object's place, turn, scale and sorting layer, and the
 * way home after a failed drop reads them back. Release asks the overlapping containers in turn
 * and raises either the correct or the incorrect event; a listener added on creation answers the
 * incorrect one with the reset. While a reset runs, `isDraggable` is off, so no new press can
 * overwrite the saved state before it has been used.
 */
#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"

#include <algorithm>

#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/HoverAction.h"
#include "VantroBase/GameUtils/Scripts/Basic/SortingLayers.h"
#include "app/AudioHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/StaticState.h"

namespace VantroBase::GameUtils::Scripts::Basic {

namespace {
constexpr float kShakeTime = 0.5f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeElasticity = 5;
constexpr float kSecondShakeZ = 30;
}  // namespace

// The event is static and outlives any one draggable, so its listeners have to be dropped
// separately from the objects.
TOBBI_STATIC_RESET(DraggableAnyPointerDown, [] { Draggable::OnAnyPointerDown.Clear(); });

void Draggable::Fields(engine::FieldVisitor& v) {
    Entity::Fields(v);
    v("wrongShakeZval", wrongShakeZval);
    v("dragDelay", dragDelay);
    v("isDraggable", isDraggable);
    v("onIncorrectHandle", onIncorrectHandle);
    v("resetDuration", resetDuration);
    v("isHover", isHover);
    v("onPointerDownEvent", onPointerDownEvent);
    v("onDragEvent", onDragEvent);
    v("onCorrectHandledEvent", onCorrectHandledEvent);
    v("onIncorrectHandledEvent", onIncorrectHandledEvent);
    v("onPointerUpEvent", onPointerUpEvent);
    v("onHoverEvent", onHoverEvent);
    v("correctFeedbackClip", correctFeedbackClip);
    v("incorrectFeedbackClip", incorrectFeedbackClip);
    v("playCorrectFeedbackSound", playCorrectFeedbackSound);
    v("playIncorrectFeedbackSound", playIncorrectFeedbackSound);
    v("shouldScale", shouldScale);
    v("draggingScale", draggingScale);
    v("scalingDuration", scalingDuration);
    v("scalingEase", scalingEase);
    v("shouldRotate", shouldRotate);
    v("rotationAngle", rotationAngle);
    v("rotationDuration", rotationDuration);
    v("rotationEase", rotationEase);
    v("boundingBox", boundingBox);
    v.Method("ResetPosition", [this](float duration) { ResetPosition(duration); });
    v.Method("SelfDestroy", [this] { SelfDestroy(); });
    v.Method("SetColliderActive", [this](bool value) { SetColliderActive(value); });
}

void Draggable::RuntimeState(engine::StateWriter& w) const {
    w.Flag("isDraggable", isDraggable);
    w.Flag("pointerDown", _isPointerDown);
    w.Count("acceptedDrops", _acceptedDrops);
    w.Count("failedDrops", _failedDrops);
    w.Point("initialPos", _initialPos);
}

void Draggable::OnCreate() {
    SetUpEntity();
    // The reset hangs on the event itself, so whatever raises the incorrect event also sends the
    // object home. The duration is read when the event fires, so later changes to it count.
    onIncorrectHandledEvent.AddListener([this] { ResetPosition(resetDuration); });
    if (boundingBox && _touchCollider2D) {
        // The inset keeps the object's edges, not just its centre, inside the box. A box from 0 to
        // 10 with a half width of 1 allows 1 to 9; a half width of 6 would give 6 to 4, so both
        // ends become 5.
        const engine::Bounds box = boundingBox->bounds();
        const engine::Vec3 half = _touchCollider2D->bounds().extents;
        engine::Vec3 lo = box.min(), hi = box.max();
        lo.x += half.x;
        lo.y += half.y;
        hi.x -= half.x;
        hi.y -= half.y;
        // An object wider than its box stays on the box's centre line rather than flipping the bounds.
        if (lo.x > hi.x) lo.x = hi.x = box.center.x;
        if (lo.y > hi.y) lo.y = hi.y = box.center.y;
        _bounds = engine::Bounds::FromMinMax(lo, hi);
        _hasBounds = true;
    }
}

void Draggable::OnStart() {
    _camera = engine::Camera::main();
    // The box served to work out the bounds in OnCreate, which are kept as a copy, so its collider
    // can go off now.
    if (boundingBox) boundingBox->SetEnabled(false);
    if (playCorrectFeedbackSound)
        onCorrectHandledEvent.AddListener([this] { PlayFeedback(correctFeedbackClip, true); });
    if (playIncorrectFeedbackSound)
        onIncorrectHandledEvent.AddListener([this] { PlayFeedback(incorrectFeedbackClip, false); });
    if (isHover) _hoverAction = GetComponent<HoverAction>();
    _spriteRendererGroup = &SpriteRendererGroup::Require(gameObject());
}

void Draggable::PlayFeedback(const std::shared_ptr<engine::AudioClip>& clip, bool right) {
    AudioHandler* audio = AudioHandler::Instance;
    if (!audio) return;
    // A clip set on this object wins over the handler's general right and wrong sounds.
    if (clip)
        audio->PlaySound(clip);
    else if (right)
        audio->PlayRightSound();
    else
        audio->PlayWrongSound();
}

engine::Vec3 Draggable::PointerWorld(engine::Vec2 screen) const {
    engine::Camera* cam = _camera ? _camera.get() : engine::Camera::main();
    // With no camera at all, the screen point itself is used as the world point.
    if (!cam) return {screen.x, screen.y, 0};
    return cam->ScreenToWorldPoint({screen.x, screen.y, 0});
}

engine::Vec3 Draggable::FollowTarget(engine::Vec2 screen, bool clamp) const {
    // The offset saved at the press keeps the grabbed spot under the finger: an object at x = 5
    // pressed at x = 4 has an offset of 1, so a finger at 7 leads it to 8. The clamp comes after
    // the offset because the bounds limit the object, not the finger.
    engine::Vec3 target = PointerWorld(screen) + _posDelta;
    if (clamp && _hasBounds) {
        const engine::Vec3 lo = _bounds.min(), hi = _bounds.max();
        target.x = std::clamp(target.x, lo.x, hi.x);
        target.y = std::clamp(target.y, lo.y, hi.y);
    }
    return target;
}

void Draggable::OnPointerDown(engine::PointerEventData& e) { HandlePointerDown(e.position); }
void Draggable::OnDrag(engine::PointerEventData& e) { HandleDrag(e.position); }
void Draggable::OnPointerUp(engine::PointerEventData& e) { HandlePointerUp(e.position); }

void Draggable::HandlePointerDown(engine::Vec2 screen) {
    if (!isDraggable) return;
    // Listeners may destroy this object, so the reference is checked after they run and before
    // members are touched again.
    engine::Ref<Draggable> self(this);
    OnAnyPointerDown.Raise(*this);
    if (!self) return;
    // Covers a press that arrives before OnStart has looked the group up.
    if (!_spriteRendererGroup) _spriteRendererGroup = &SpriteRendererGroup::Require(gameObject());
    _isPointerDown = true;
    engine::Transform& t = transform();
    // The pose has to be saved before the rotate and scale tweens below start, and the layer
    // before the switch to Selection, or the reset would return to the lifted state.
    _initialRotation = t.localEulerAngles().z;
    _initialPos = t.localPosition();
    _initialScale = t.localScale();
    _prevSortingLayer = _spriteRendererGroup->SortingLayer();
    _spriteRendererGroup->SetSortingLayer(SortingLayers::Selection);
    _posDelta = t.position() - PointerWorld(screen);
    onPointerDownEvent.Invoke();
    if (!self) return;
    if (isHover && _hoverAction) _hoverAction->OnPointerDown(*this);
    if (shouldRotate)
        engine::DoLocalRotate(t, {0, 0, rotationAngle}, rotationDuration).SetEase(rotationEase);
    if (shouldScale) engine::DoScale(t, {draggingScale, draggingScale, 1}, scalingDuration).SetEase(scalingEase);
}

void Draggable::HandleDrag(engine::Vec2 screen) {
    // A press refused during a reset leaves `_isPointerDown` off, so the drag steps that follow it
    // are ignored even if the object becomes draggable in the meantime.
    if (!isDraggable || !_isPointerDown) return;
    engine::Ref<Draggable> self(this);
    onDragEvent.Invoke();
    if (!self) return;
    // Each step starts a move to the newest target lasting half of `dragDelay`, 0.3 s at the
    // default 0.6. OutBack runs slightly past the target and settles back.
    engine::DoMove(transform(), FollowTarget(screen, true), dragDelay * 0.5f).SetEase(engine::Ease::OutBack);
    if (!isHover) return;
    for (engine::Collider2D* c : OverlappingInteractionColliders()) {
        Container* container = EntityOf<Container>(c);
        if (!container || &container->gameObject() == &gameObject()) continue;
        // The first container to take the hover ends the search, so one drag step reports at most
        // one container.
        if (!container->OnHandlingHoverObject(*this)) continue;
        if (_hoverAction) _hoverAction->OnDrag(*this, *container);
        if (self) onHoverEvent.Invoke();
        break;
    }
}

Container* Draggable::FindAcceptingContainer() {
    for (engine::Collider2D* c : OverlappingInteractionColliders()) {
        Container* container = EntityOf<Container>(c);
        if (!container || &container->gameObject() == &gameObject()) continue;
        // Asking is also giving: a container that answers true has taken the drop, so the search
        // must stop there or a second one could take it too.
        if (container->OnHandlingObject(*this)) return container;
    }
    return nullptr;
}

void Draggable::HandlePointerUp(engine::Vec2 screen) {
    if (!isDraggable || !_isPointerDown) return;
    engine::Ref<Draggable> self(this);
    _isPointerDown = false;
    // Ends the lagging follow, lift and turn tweens before the last move starts; killing them
    // after it would stop that move as well.
    engine::KillTweensOf(&gameObject());
    engine::DoMove(transform(), FollowTarget(screen, true), dragDelay * 0.5f).SetEase(engine::Ease::Linear);
    if (Container* container = FindAcceptingContainer()) {
        // Listeners may also destroy the container, so it is held by a reference that is read
        // again just before the hover action gets it.
        engine::Ref<Container> accepted(container);
        ++_acceptedDrops;
        onPointerUpEvent.Invoke();
        if (self) onCorrectHandledEvent.Invoke();
        if (self && isHover && _hoverAction) _hoverAction->OnPointerUp(*this, accepted.get());
        return;
    }
    ++_failedDrops;
    // The hover action comes last, after the incorrect event has started the shake, so one that
    // resets the object itself acts on a reset already under way.
    onPointerUpEvent.Invoke();
    if (self) onIncorrectHandledEvent.Invoke();
    if (self && isHover && _hoverAction) _hoverAction->OnPointerUp(*this, nullptr);
}

void Draggable::ResetPosition(float duration) {
    isDraggable = false;
    engine::Ref<Draggable> self(this);
    engine::DoPunchRotation(transform(), {0, 0, wrongShakeZval}, kShakeTime, kShakeVibrato, kShakeElasticity)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([self, duration] {
            if (self) self->ResetPosition(self->onIncorrectHandle, duration);
        });
}

void Draggable::ResetPosition(ObjectResetType resetType, float duration) {
    isDraggable = false;
    engine::Ref<Draggable> self(this);
    switch (resetType) {
        case ObjectResetType::ShakeAndResetPosition:
            // Clears tweens still running on the object, since this overload can also be called
            // directly, without the first shake.
            engine::KillTweensOf(&gameObject());
            engine::DoPunchRotation(transform(), {0, 0, kSecondShakeZ}, kShakeTime, kShakeVibrato, kShakeElasticity)
                .SetEase(engine::Ease::InOutSine)
                .OnComplete([self, duration] {
                    if (self) self->HandleMovementAndScale(duration);
                });
            break;
        case ObjectResetType::ResetPosition:
            engine::KillTweensOf(&gameObject());
            HandleMovementAndScale(duration);
            break;
        case ObjectResetType::None:
            // With None the object stays where it was dropped, so its layer goes back at once. It
            // can be dragged again after the scale back, or after a delay of 0 when there is no
            // scaling.
            if (_spriteRendererGroup) _spriteRendererGroup->SetSortingLayer(_prevSortingLayer);
            Invoke("MakeDraggable", shouldScale ? scalingDuration : 0, [this] { isDraggable = true; });
            if (shouldScale) ScaleBack();
            if (shouldRotate) RotateBack();
            break;
    }
}

// Ends the two resets that move the object. The layer waits until here so that the object slides
// home on the Selection layer.
void Draggable::Restore() {
    if (_spriteRendererGroup && !_prevSortingLayer.empty()) _spriteRendererGroup->SetSortingLayer(_prevSortingLayer);
    isDraggable = true;
}

void Draggable::RotateBack() {
    // Just the z angle was saved at the press; x and y are turned to 0.
    engine::DoLocalRotate(transform(), {0, 0, _initialRotation}, rotationDuration).SetEase(rotationEase);
}

engine::Tween Draggable::ScaleBack() {
    return engine::DoScale(transform(), _initialScale, scalingDuration).SetEase(scalingEase);
}

void Draggable::HandleMovementAndScale(float moveDuration) {
    engine::Ref<Draggable> self(this);
    // Whichever of the move and the scale ends last gives the object back to the finger.
    const bool scaleEndsLast = shouldScale && moveDuration <= scalingDuration;
    engine::DoLocalMove(transform(), _initialPos, moveDuration)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([self, scaleEndsLast] {
            if (self && !scaleEndsLast) self->Restore();
        });
    if (shouldRotate) RotateBack();
    if (shouldScale)
        ScaleBack().OnComplete([self, scaleEndsLast] {
            if (self && scaleEndsLast) self->Restore();
        });
}

TOBBI_REGISTER_COMPONENT(Draggable, Entity);

}  // namespace VantroBase::GameUtils::Scripts::Basic
