/*
 * Drives forceps that are dragged themselves and close on the first item they touch. A drag step
 * starts the follow move, looks up the touched item, fades and shows it, then hands control to the
 * item's OnHoveringObject; with fading on, that handover waits until the last listed picture has
 * faded out. The release settles the move, and whether a container accepts the forceps decides
 * which listeners run. Listeners may destroy the forceps, so a Ref to itself is tested before
 * members are used again.
 */
#include "VantroBase/GameUtils/Scripts/Basic/ForcepsDraggable.h"

#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/ForcepsItem.h"
#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/PhysicsLayers.h"

namespace VantroBase::GameUtils::Scripts::Forceps_Drag_Drop {

void ForcepsDraggable::Fields(engine::FieldVisitor& v) {
    Draggable::Fields(v);
    v("alphaFadingEffect", alphaFadingEffect);
    v("unlimitedDrag", unlimitedDrag);
    v("_draggedObjectRenderer", _draggedObjectRenderer);
    v("_forcepOpenSprite", _forcepOpenSprite);
    v("_forcepClosedSprite", _forcepClosedSprite);
}

void ForcepsDraggable::RuntimeState(engine::StateWriter& w) const {
    Draggable::RuntimeState(w);
    w.Flag("hasObject", hasObject);
}

void ForcepsDraggable::OnEnable() { hasObject = false; }

void ForcepsDraggable::SetOwnSprite(const std::shared_ptr<engine::Sprite>& sprite) {
    if (!sprite) return;
    if (auto* r = GetComponent<engine::SpriteRenderer>()) r->sprite = sprite;
}

// Colliders on other layers count towards the limit too, so an item that comes eleventh in the
// overlap list is not found.
ForcepsItem* ForcepsDraggable::TouchedItem() const {
    int seen = 0;
    for (engine::Collider2D* c : OverlappingInteractionColliders()) {
        if (++seen > kMaxTouched) break;
        if (c->gameObject().layer != engine::kInteractionPhysicsLayer) continue;
        if (auto* item = c->gameObject().GetComponent<ForcepsItem>()) return item;
    }
    return nullptr;
}

void ForcepsDraggable::HandleDrag(engine::Vec2 screen) {
    if (!isDraggable) return;
    engine::Ref<ForcepsDraggable> self(this);
    onDragEvent.Invoke();
    if (!self) return;
    engine::DoMove(transform(), FollowTarget(screen, false), dragDelay * 0.5f).SetEase(engine::Ease::OutBack);
    ForcepsItem* item = TouchedItem();
    if (!item) return;
    bool complete = true;
    if (alphaFadingEffect) {
        complete = false;
        auto& list = item->fadingSpriteRendererList;
        for (const auto& r : list)
            if (r) r->color.a -= kFadeStep;
        // The last picture decides when the fade is over: from alpha 0.25 it goes 0.15, 0.05,
        // -0.05 and ends on the third step. An emptied list leaves complete false on later drags,
        // so the hover call is not repeated for this item.
        if (!list.empty() && list.back() && list.back()->color.a <= 0) {
            list.clear();
            complete = true;
        }
    }
    if (_draggedObjectRenderer && item->spriteRenderer()) _draggedObjectRenderer->sprite = item->spriteRenderer()->sprite;
    SetOwnSprite(_forcepClosedSprite);
    if (!unlimitedDrag) hasObject = true;
    if (!complete) return;
    engine::Ref<ForcepsItem> touched(item);
    onHoverEvent.Invoke();
    if (self && touched) touched->OnHoveringObject(*this);
}

void ForcepsDraggable::HandlePointerUp(engine::Vec2 screen) {
    if (!isDraggable) return;
    engine::Ref<ForcepsDraggable> self(this);
    _isPointerDown = false;
    // Stops tweens already running on the forceps, so an earlier follow move cannot pull against
    // the one started next.
    engine::KillTweensOf(&gameObject());
    engine::DoMove(transform(), FollowTarget(screen, false), dragDelay * 0.5f).SetEase(engine::Ease::Linear);
    // An accepted drop ends here: hasObject and the current sprite stay as they are, and
    // onPointerUpEvent is not raised.
    if (FindAcceptingContainer()) {
        CountAccepted();
        onCorrectHandledEvent.Invoke();
        return;
    }
    CountFailed();
    // The failed-drop listener sends the forceps home; they open and let go of what they showed.
    onIncorrectHandledEvent.Invoke();
    if (!self) return;
    hasObject = false;
    SetOwnSprite(_forcepOpenSprite);
    onPointerUpEvent.Invoke();
}

TOBBI_REGISTER_COMPONENT(ForcepsDraggable, Basic::Draggable, Entity);

}  // namespace VantroBase::GameUtils::Scripts::Forceps_Drag_Drop
