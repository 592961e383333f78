/*
 * Carries one container at a time from pick-up to put-down, as a small state machine driven by the
 * draggable's press, drag and release calls. The first drag over a container takes hold of it and
 * switches the tag; the release starts a timed move into the target or back home, and the hold
 * ends when that move completes. The shared base runs this sequence, while the two derived classes
 * supply the place at the edge and, in one case, a change of sorting layer.
 */
#include "VantroBase/GameUtils/Scripts/Basic/ForcepsHoverAction.h"

#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/SortingLayers.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"

namespace VantroBase::GameUtils::Scripts {

using Anchor = Basic::Draggable::AnchorDirection;

namespace {

// -1 for the left anchors, 0 for the centre ones, 1 for the right ones; likewise 1 top, -1 bottom.
bool AnchorSides(Anchor a, int& x, int& y) {
    // Anchors are numbered row by row from the top left, three to a row: 5 gives x = 5 % 3 - 1 = 1
    // and y = 1 - 5 / 3 = 0, the middle of the right side.
    const int v = static_cast<int>(a);
    if (v < 0 || v > 8) return false;
    x = v % 3 - 1;
    y = 1 - v / 3;
    return true;
}

// The touch collider's world box of an object, or a point at its position when it has none.
engine::Bounds TouchBounds(engine::SceneObject& o) {
    // An Entity without a touch collider falls through to the object's own Collider2D below.
    if (auto* entity = o.GetComponent<Entity>())
        if (engine::Collider2D* c = entity->GetTouchCollider()) return c->bounds();
    if (auto* c = o.GetComponent<engine::Collider2D>()) return c->bounds();
    return {o.transform().position(), {}};
}

}  // namespace

void ForcepsCore::Fields(engine::FieldVisitor& v) {
    v("pickContainerTag", pickContainerTag);
    v("dropContainerTag", dropContainerTag);
    v("followOffset", followOffset);
    v("dropOffset", dropOffset);
    v("anchorDirection", anchorDirection);
    v("onObjectPicked", onObjectPicked);
    v("onObjectDropped", onObjectDropped);
    v("onObjectReturned", onObjectReturned);
}

void ForcepsCore::RuntimeState(engine::StateWriter& w) const {
    w.Flag("holding", IsHolding());
    w.Text("held", _holdingObjectTransform ? _holdingObjectTransform->name : "");
}

void ForcepsCore::OnPointerDown(Basic::Draggable& draggable) {
    // IsHolding stays true during the put-down move as well, so a press in that time leaves the
    // tag alone.
    if (!IsHolding()) draggable.SetTagToCompare(pickContainerTag);
}

void ForcepsCore::OnDrag(Basic::Draggable& draggable, Container& container) {
    if (IsHolding() || _putting) return;
    engine::SceneObject& held = container.gameObject();
    engine::Vec2 offset;
    // Worked out before anything changes, so a bad anchor leaves the object, the tag and the hold
    // untouched.
    if (!AnchorOffset(draggable, held, anchorDirection, offset)) {
        engine::log::Error("Forceps on '" + gameObject().Path() + "': anchor " +
                           std::to_string(static_cast<int>(anchorDirection)) + " is not an anchor");
        return;
    }
    draggable.SetTagToCompare(dropContainerTag);
    _holdingObjectTransform = &held;
    // Parent and position must be read before SetParent below changes the parent; the way back
    // needs both.
    _holdingObjectParentTransform = held.parentObject();
    _holdingObjectInitialPosition = held.transform().position();
    // A tween still running on the object would fight the carried position.
    engine::KillTweensOf(&held);
    held.transform().SetParent(&draggable.transform(), true);
    // The anchor shifts x and y; the depth comes from followOffset alone.
    held.transform().SetLocalPosition({offset.x + followOffset.x, offset.y + followOffset.y, followOffset.z});
    LiftHeld(held);
    onObjectPicked.Invoke(&held.transform());
}

// Called when the put-down or return move completes. Until then _putting makes OnDrag ignore
// containers. The pointer is null when the draggable was destroyed during the move.
void ForcepsCore::ReleaseHold(Basic::Draggable* forceps) {
    _holdingObjectTransform.reset();
    _holdingObjectParentTransform.reset();
    _putting = false;
    if (forceps) forceps->SetTagToCompare(pickContainerTag);
}

void ForcepsCore::OnPointerUp(Basic::Draggable& draggable, Container* container) {
    engine::SceneObject* held = _holdingObjectTransform.get();
    // This branch also covers an object destroyed while it was carried, since its Ref then reads
    // empty.
    if (!held) {
        _holdingObjectTransform.reset();
        draggable.SetTagToCompare(pickContainerTag);
        // Let go over a target while holding nothing: the forceps just go home.
        if (container) draggable.ResetPosition(Basic::Draggable::ObjectResetType::ResetPosition, kPutDownTime);
        return;
    }
    LowerHeld();
    _putting = true;
    // The completion callbacks run after this call has returned, so they hold Refs and test them
    // instead of keeping raw pointers.
    engine::Ref<ForcepsCore> self(this);
    engine::Ref<Basic::Draggable> forceps(&draggable);
    engine::Ref<engine::SceneObject> object(held);
    if (container) {
        // The move below is local, so the object must already be the container's child for
        // dropOffset to be measured from the container.
        held->transform().SetParent(&container->transform(), true);
        engine::DoLocalMove(held->transform(), dropOffset, kPutDownTime)
            .SetEase(engine::Ease::InOutSine)
            .OnComplete([self, forceps, object] {
                if (!self) return;
                self->ReleaseHold(forceps.get());
                if (object) self->onObjectDropped.Invoke(&object->transform());
            });
        draggable.ResetPosition(Basic::Draggable::ObjectResetType::ResetPosition, kPutDownTime);
        return;
    }
    // The pick-up tag returns at once here; after a drop into a container it waits for
    // ReleaseHold.
    draggable.SetTagToCompare(pickContainerTag);
    engine::SceneObject* parent = _holdingObjectParentTransform.get();
    // If the old parent has been destroyed meanwhile, the object is left without one and still
    // moves to its old world position.
    held->transform().SetParent(parent ? &parent->transform() : nullptr, true);
    engine::DoMove(held->transform(), _holdingObjectInitialPosition, kPutDownTime)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([self, forceps, object] {
            if (!self) return;
            self->ReleaseHold(forceps.get());
            if (object) self->onObjectReturned.Invoke(&object->transform());
        });
}

// --- flush with the edge, lifted ------------------------------------------------------------------

bool ForcepsHoverAction::AnchorOffset(Basic::Draggable& forceps, engine::SceneObject& held, Anchor anchor,
                                      engine::Vec2& out) const {
    int sx = 0, sy = 0;
    if (!AnchorSides(anchor, sx, sy)) return false;
    const engine::Bounds f = TouchBounds(forceps.gameObject());
    const engine::Bounds h = TouchBounds(held);
    const engine::Vec3 p = forceps.transform().position(), q = held.transform().position();
    // Both edges are taken relative to their object's position, so off-centre colliders still meet
    // edge to edge. At scale 1, with forceps at 4 spanning 2 to 6 and an object at 10 spanning 9
    // to 11, the left anchor gives -2 - 1 = -3: the object lands at 1 and its right edge at 2.
    out.x = sx < 0 ? f.min().x - p.x - (h.max().x - q.x) : sx > 0 ? f.max().x - p.x - (h.min().x - q.x) : 0;
    out.y = sy > 0 ? f.max().y - p.y - (h.min().y - q.y) : sy < 0 ? f.min().y - p.y - (h.max().y - q.y) : 0;
    return true;
}

void ForcepsHoverAction::LiftHeld(engine::SceneObject& held) {
    _spriteRendererGroup = &SpriteRendererGroup::Require(held);
    // Read before the layer is overwritten, because LowerHeld restores from this copy.
    _prevSortingLayer = _spriteRendererGroup->SortingLayer();
    _spriteRendererGroup->SetSortingLayer(SortingLayers::Selection);
}

void ForcepsHoverAction::LowerHeld() {
    // An empty name means the group had no live renderer when it was lifted, so there is no layer
    // to give back.
    if (_spriteRendererGroup && !_prevSortingLayer.empty()) _spriteRendererGroup->SetSortingLayer(_prevSortingLayer);
}

// --- by half sizes ----------------------------------------------------------------------------------

bool Forceps::AnchorOffset(Basic::Draggable& forceps, engine::SceneObject& held, Anchor anchor,
                           engine::Vec2& out) const {
    int sx = 0, sy = 0;
    if (!AnchorSides(anchor, sx, sy)) return false;
    // Uses sizes alone, not where a collider sits around its object: widths 4 and 2 on a right
    // anchor give (4 + 2) * 0.5 = 3.
    const engine::Vec3 f = TouchBounds(forceps.gameObject()).size(), h = TouchBounds(held).size();
    out.x = static_cast<float>(sx) * (f.x + h.x) * 0.5f;
    out.y = static_cast<float>(sy) * (f.y + h.y) * 0.5f;
    return true;
}

TOBBI_REGISTER_COMPONENT(ForcepsHoverAction, ForcepsCore, HoverAction);
TOBBI_REGISTER_COMPONENT(Forceps, ForcepsCore, HoverAction);

}  // namespace VantroBase::GameUtils::Scripts
