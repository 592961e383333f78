#pragma once
// Something a finger drags. A press lifts it onto the Selection layer; it follows the finger with a
// short lag, inside its bounding box when it has one; on release the first container under it that
// accepts it takes it, and otherwise it shakes and slides home. With `isHover` it also reports the
// containers it passes over to the hover action on its object.
#include <memory>
#include <string>

#include "VantroBase/GameUtils/Scripts/Basic/Entity.h"
#include "VantroBase/GameUtils/Scripts/Basic/SpriteRendererGroup.h"
#include "engine/anim/Easing.h"
#include "engine/anim/Tween.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Bounds.h"
#include "engine/core/Event.h"
#include "engine/input/PointerEvents.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"

namespace VantroBase::GameUtils::Scripts {
class Container;
class HoverAction;
}  // namespace VantroBase::GameUtils::Scripts

namespace VantroBase::GameUtils::Scripts::Basic {

class Draggable : public Entity,
                  public engine::PointerDownListener,
                  public engine::DragListener,
                  public engine::PointerUpListener {
public:
    TOBBI_COMPONENT(Draggable)

    enum class ObjectResetType { None = 0, ResetPosition = 1, ShakeAndResetPosition = 2 };
    enum class AnchorDirection {
        TopLeft = 0, TopCenter = 1, TopRight = 2,
        MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
        BottomLeft = 6, BottomCenter = 7, BottomRight = 8,
    };

    // Raised on every press of any draggable, before its own events: a game's hint hand hides on it.
    static inline engine::Event<Draggable&> OnAnyPointerDown;

    float wrongShakeZval = 15;
    float dragDelay = 0.6f;
    bool isDraggable = true;
    ObjectResetType onIncorrectHandle = ObjectResetType::ShakeAndResetPosition;
    float resetDuration = 0.5f;
    bool isHover = false;
    engine::ActionList<> onPointerDownEvent, onDragEvent, onCorrectHandledEvent, onIncorrectHandledEvent,
        onPointerUpEvent, onHoverEvent;
    std::shared_ptr<engine::AudioClip> correctFeedbackClip, incorrectFeedbackClip;
    bool playCorrectFeedbackSound = false;
    bool playIncorrectFeedbackSound = false;
    bool shouldScale = false;
    float draggingScale = 1;
    float scalingDuration = 0.5f;
    engine::Ease scalingEase = engine::Ease::InOutCubic;
    bool shouldRotate = false;
    float rotationAngle = 1;
    float rotationDuration = 0.5f;
    engine::Ease rotationEase = engine::Ease::InOutCubic;
    engine::Ref<engine::BoxCollider2D> boundingBox;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;

    // The pointer system's calls; each hands the screen position to the matching handler below.
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    // Press, drag step and release at a screen point (pixels, origin bottom-left).
    virtual void HandlePointerDown(engine::Vec2 screen);
    virtual void HandleDrag(engine::Vec2 screen);
    virtual void HandlePointerUp(engine::Vec2 screen);

    // Shake by `wrongShakeZval`, then reset as `onIncorrectHandle` says.
    void ResetPosition(float duration);
    void ResetPosition(ObjectResetType resetType, float duration);

    bool IsDraggable() const { return isDraggable; }
    bool IsPointerDown() const { return _isPointerDown; }
    engine::Vec3 InitialPos() const { return _initialPos; }
    void SetInitialPos(engine::Vec3 p) { _initialPos = p; }
    SpriteRendererGroup* GetSpriteRendererGroup() const { return _spriteRendererGroup.get(); }
    HoverAction* GetHoverAction() const { return _hoverAction.get(); }
    // The allowed area of the object's position (the bounding box inset by half the object's size).
    bool HasBounds() const { return _hasBounds; }
    const engine::Bounds& DragBounds() const { return _bounds; }
    // How many drops a container accepted and how many failed, since the object was made.
    int AcceptedDrops() const { return _acceptedDrops; }
    int FailedDrops() const { return _failedDrops; }

protected:
    // The world point under a screen point, at z = 0 of the screen.
    engine::Vec3 PointerWorld(engine::Vec2 screen) const;
    // Pointer world point + press offset, held inside the bounds when there are any.
    engine::Vec3 FollowTarget(engine::Vec2 screen, bool clamp) const;
    // The first container under the object that takes the drop, or none.
    Container* FindAcceptingContainer();
    void CountAccepted() { ++_acceptedDrops; }
    void CountFailed() { ++_failedDrops; }
    void SetDraggable(bool value) { isDraggable = value; }

    engine::Ref<engine::Camera> _camera;
    std::string _prevSortingLayer;
    engine::Vec3 _initialPos{};
    float _initialRotation = 0;
    engine::Vec3 _posDelta{};
    engine::Ref<SpriteRendererGroup> _spriteRendererGroup;
    engine::Bounds _bounds{};
    bool _hasBounds = false;
    engine::Vec3 _initialScale{1, 1, 1};
    bool _isPointerDown = false;
    engine::Ref<HoverAction> _hoverAction;

private:
    void HandleMovementAndScale(float moveDuration);
    void RotateBack();
    engine::Tween ScaleBack();
    void Restore();
    void PlayFeedback(const std::shared_ptr<engine::AudioClip>& clip, bool right);

    int _acceptedDrops = 0;
    int _failedDrops = 0;
};

}  // namespace VantroBase::GameUtils::Scripts::Basic
