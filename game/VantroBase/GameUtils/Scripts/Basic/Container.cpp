/*
 * Receives draggables: it follows the one held over it and stores those let go on it.
 * OnHandlingHoverObject remembers the draggable's collider, and OnUpdate then reports stay or exit
 * by testing the overlap. OnHandlingObject ends the hover, moves the object under storageParent
 * with the authored tweens and tells the listeners. Both refuse a draggable when acceptObjects is
 * off or the tags differ. _hoverCollider holding the container's own collider stands for no hover.
 */
#include "VantroBase/GameUtils/Scripts/Basic/Container.h"

#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "VantroBase/GameUtils/Scripts/Basic/SpriteRendererGroup.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/physics/ColliderUtil.h"

namespace VantroBase::GameUtils::Scripts {

namespace {
// The jump waits this long before the stored object goes onto its layer, so it first rises over
// whatever it lands among.
constexpr float kJumpLayerDelay = 0.25f;
}  // namespace

void Container::Fields(engine::FieldVisitor& v) {
    Entity::Fields(v);
    v("acceptObjects", acceptObjects);
    v("setSortingLayer", setSortingLayer);
    v("sortingLayer", sortingLayer);
    v("storageParent", storageParent);
    v("onHandleInteraction", onHandleInteraction);
    v("onHandleTweenCompletion", onHandleTweenCompletion);
    v("OnHoverEnterEvent", OnHoverEnterEvent);
    v("OnHoverStayEvent", OnHoverStayEvent);
    v("OnHoverExitEvent", OnHoverExitEvent);
    v("OnHoverInteractionEvent", OnHoverInteractionEvent);
    v("setPositionOnHandle", setPositionOnHandle);
    v("useFixedPositions", useFixedPositions);
    v("fixedPositions", fixedPositions);
    v("minStoragePosition", minStoragePosition);
    v("maxStoragePosition", maxStoragePosition);
    v("animate", animate);
    v("animationType", animationType);
    v("animDuration", animDuration);
    v("jumpHeight", jumpHeight);
    v("setScaleOnHandle", setScaleOnHandle);
    v("childLocalScale", childLocalScale);
    v("scalingDuration", scalingDuration);
    v("setRotationOnHandle", setRotationOnHandle);
    v("childLocalRotation", childLocalRotation);
    v("rotationDuration", rotationDuration);
    v.Method("SetAcceptObjects", [this](bool value) { acceptObjects = value; });
    v.Method("SetColliderActive", [this](bool value) { SetColliderActive(value); });
    v.Method("SelfDestroy", [this] { SelfDestroy(); });
}

void Container::RuntimeState(engine::StateWriter& w) const {
    w.Count("handled", _handledCount);
    w.Count("positionIndex", _positionIndex);
    w.Flag("hovered", IsHovered());
}

void Container::OnCreate() {
    SetUpEntity();
    _selfCollider = InteractionCollider();
    // Starts out as not hovered, the same state ClearHover returns to.
    _hoverCollider = _selfCollider;
}

void Container::ClearHover() { _hoverCollider = _selfCollider; }

void Container::OnUpdate() {
    if (!IsHovered()) return;
    engine::Collider2D* self = _selfCollider.get();
    engine::Collider2D* other = _hoverCollider.get();
    // A hovering draggable that went away (destroyed, switched off) has left.
    if (self && other && other->isActiveAndEnabled() && engine::IsOverlapping(*self, *other)) {
        OnHoverStayEvent.Invoke();
        return;
    }
    // Cleared before the event, so listeners to the exit already find the container free.
    ClearHover();
    OnHoverExitEvent.Invoke();
}

bool Container::OnHandlingHoverObject(Basic::Draggable& draggable) {
    if (!acceptObjects || draggable.tagToCompare != tagToCompare) return false;
    // Entry is reported once per hover. While one draggable is being followed, a second is still
    // accepted but does not take its place.
    if (!IsHovered()) {
        _hoverCollider = draggable.InteractionCollider();
        // Without an interaction collider there is nothing to follow: report the entry only.
        if (IsHovered()) OnHoverEnterEvent.Invoke();
    }
    return true;
}

engine::Vec3 Container::NextStoragePosition() {
    engine::Vec3 place;
    if (useFixedPositions && !fixedPositions.empty()) {
        // The index wraps round: with 3 fixed places, index 4 gives 4 % 3 = 1, the second place
        // again.
        place = fixedPositions[static_cast<size_t>(_positionIndex) % fixedPositions.size()];
    } else {
        engine::Random& r = engine::Random::Shared();
        // Sorting the bounds on each axis lets the two corners be authored either way round: x
        // values of 2 and -1 draw from -1 to 2.
        place = {r.Range(std::min(minStoragePosition.x, maxStoragePosition.x), std::max(minStoragePosition.x, maxStoragePosition.x)),
                 r.Range(std::min(minStoragePosition.y, maxStoragePosition.y), std::max(minStoragePosition.y, maxStoragePosition.y)),
                 r.Range(std::min(minStoragePosition.z, maxStoragePosition.z), std::max(minStoragePosition.z, maxStoragePosition.z))};
    }
    // Counted for random places too, so the index tells how many places were handed out since it
    // was last set.
    ++_positionIndex;
    return place;
}

bool Container::OnHandlingObject(Basic::Draggable& draggable) {
    if (!acceptObjects || draggable.tagToCompare != tagToCompare) return false;
    if (IsHovered()) {
        // The object is being stored, so its hover ends here and not in a later OnUpdate, which
        // would otherwise go on reporting it while it overlaps.
        ClearHover();
        OnHoverExitEvent.Invoke();
    }
    engine::Transform& t = draggable.transform();
    // The tween callbacks run later, when the object or the container may be gone, so they hold
    // Refs and test them.
    engine::Ref<Basic::Draggable> stored(&draggable);
    engine::Ref<Container> self(this);
    // Without a storageParent the object keeps its parent and gets no tween here, but it is still
    // counted and reported below.
    if (storageParent) {
        t.SetParent(&storageParent->transform(), true);
        if (setPositionOnHandle) {
            // Has to come before the new tweens are made: an older move would pull against them,
            // and a later kill would stop them as well.
            engine::KillTweensOf(&draggable.gameObject());
            const engine::Vec3 place = NextStoragePosition();
            if (animate && animationType == AnimationType::Linear) {
                engine::MakeSequence()
                    .Append(engine::DoLocalMove(t, place, animDuration))
                    .AppendCallback([self, stored] {
                        if (!self || !stored) return;
                        // A straight move changes the layer on arrival; the jump below does it on
                        // the way.
                        self->SetSortingLayer(*stored);
                        self->onHandleTweenCompletion.Invoke();
                    })
                    .SetTarget(&draggable.gameObject());
            } else if (animate) {
                engine::MakeSequence()
                    .AppendInterval(kJumpLayerDelay)
                    .AppendCallback([self, stored] {
                        if (self && stored) self->SetSortingLayer(*stored);
                    })
                    .Join(engine::DoLocalJump(t, place, jumpHeight, 1, animDuration))
                    .Append(engine::DoLocalMove(t, place, 0))
                    .AppendCallback([self] {
                        if (self) self->onHandleTweenCompletion.Invoke();
                    })
                    .SetTarget(&draggable.gameObject());
            }
            if (setScaleOnHandle) engine::DoScale(t, childLocalScale, scalingDuration);
            if (setRotationOnHandle) engine::DoLocalRotate(t, childLocalRotation, rotationDuration);
        }
    }
    // Without animation the layer changes at once; otherwise it is left to the tween callbacks.
    if (setSortingLayer && !animate) SetSortingLayer(draggable);
    ++_handledCount;
    // Comes as soon as the object is accepted, while its tweens may still be running; listeners
    // that need it at rest should use onHandleTweenCompletion, which only the animated moves
    // raise.
    onHandleInteraction.Invoke(&t);
    return true;
}

void Container::SetSortingLayer(Entity& entity) {
    // The callbacks call this without looking at the setting, so it has to be tested here.
    if (!setSortingLayer) return;
    SpriteRendererGroup::Require(entity.gameObject()).SetSortingLayer(sortingLayer);
}

TOBBI_REGISTER_COMPONENT(Container, Entity);

}  // namespace VantroBase::GameUtils::Scripts
