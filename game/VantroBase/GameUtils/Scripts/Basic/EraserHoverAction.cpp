/*
 * Lets a dragged object rub out the containers it passes over by lowering the alpha of their
 * pictures. The draggable's hover report sets the current container; from there, erasing goes on
 * in fixed updates while the two overlap, or, without `HoldToErase`, by one step per pass. Both
 * ways end in Erase, which counts an item once its pictures are gone and switches its collider
 * off. The release schedules the check for the final event, so erasing the last item does not
 * raise it by itself.
 */
#include "VantroBase/GameUtils/Scripts/Basic/EraserHoverAction.h"

#include <exception>
#include <string>

#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/ColliderUtil.h"

namespace VantroBase::GameUtils::Scripts::Basic::HoverActions {

namespace {
// A listener that throws must not take the rubbing down with it: the failure is logged and play goes on.
template <class F>
void Guarded(const char* what, F&& raise) {
    try {
        raise();
    } catch (const std::exception& e) {
        engine::log::Error(std::string("EraserHoverAction: a handler of ") + what + " failed: " + e.what());
    } catch (...) {
        engine::log::Error(std::string("EraserHoverAction: a handler of ") + what + " failed: unknown error");
    }
}
}  // namespace

void EraserHoverAction::Fields(engine::FieldVisitor& v) {
    v("AlphaChangePerSecond", AlphaChangePerSecond);
    v("HoldToErase", HoldToErase);
    v("TemplateToInstantiate", TemplateToInstantiate);
    v("NumItemsToErase", NumItemsToErase);
    v("AutoResetPosition", AutoResetPosition);
    v("OnItemErase", OnItemErase);
    v("OnAllItemsErased", OnAllItemsErased);
}

void EraserHoverAction::RuntimeState(engine::StateWriter& w) const {
    w.Count("itemsErased", _itemsErased);
    w.Flag("allItemsErased", _allRaised);
}

engine::Ref<engine::Collider2D> EraserHoverAction::OwnInteractionCollider() const {
    if (auto* d = GetComponent<Draggable>()) return d->InteractionCollider();
    return nullptr;
}

void EraserHoverAction::OnStart() {
    // No container yet: both point at the eraser's own collider.
    _draggableInteractionCollider = OwnInteractionCollider();
    _containerInteractionCollider = _draggableInteractionCollider;
}

bool EraserHoverAction::Overlaps() const {
    engine::Collider2D* mine = _draggableInteractionCollider.get();
    engine::Collider2D* theirs = _containerInteractionCollider.get();
    // The same collider on both sides stands for having no container yet, so it must not count as
    // an overlap.
    return mine && theirs && mine != theirs && engine::IsOverlapping(*mine, *theirs);
}

void EraserHoverAction::OnDrag(Draggable&, Container& container) {
    // In step mode a hover is ignored until the eraser has left the item and `_erase` is on again.
    if (!HoldToErase && !_erase) return;
    if (&container != _container.get()) {
        // The collider and picture group are looked up once per change of container, and later
        // erasing uses these stored references.
        _container = &container;
        _containerInteractionCollider = container.InteractionCollider();
        _spriteRendererGroup = &SpriteRendererGroup::Require(container.gameObject());
    }
    if (!HoldToErase && _erase) {
        _erase = false;  // until the eraser has left the item
        // Here the rate is the whole step of one pass: 0.25 takes a full picture from 1 to 0 in
        // four passes.
        Erase(AlphaChangePerSecond);
    }
}

void EraserHoverAction::OnDrag(engine::PointerEventData&) {
    // Leaving the container arms the next step, and resting on it keeps the step off, so moving
    // about on one item does not erase it repeatedly.
    if (_container) _erase = !Overlaps();
}

void EraserHoverAction::OnFixedUpdate() {
    if (!HoldToErase || !_container || !_containerInteractionCollider) return;
    if (!_containerInteractionCollider->isActiveAndEnabled() || !Overlaps()) return;
    // This depends on overlap and not on drag steps, so a finger held still goes on erasing. A
    // rate of 0.5 with a fixed step of 0.02 s takes 0.01 each time, about two seconds for a full
    // picture.
    Erase(AlphaChangePerSecond * engine().time().fixedDeltaTime);
}

bool EraserHoverAction::Erase(float alphaChange) {
    Container* container = _container.get();
    SpriteRendererGroup* group = _spriteRendererGroup.get();
    if (!container || !group) return false;
    // An item already rubbed off (its collider is off) is not counted twice.
    if (_containerInteractionCollider && !_containerInteractionCollider->enabled()) return false;
    for (const auto& r : group->spriteRenderers)
        if (r) r->color.a -= alphaChange;
    // The most opaque picture decides: with alphas of 1 and 0.5 and a step of 0.5, the item counts
    // as erased after the second step, not the first.
    if (group->MaxAlpha() > 0) return false;

    engine::Ref<EraserHoverAction> alive(this);
    engine::Ref<Container> erased(container);
    if (TemplateToInstantiate) engine::Instantiate(*TemplateToInstantiate, &container->transform());
    // The collider goes off before the listeners run, so a listener that leads back into Erase
    // cannot count the item again.
    if (_containerInteractionCollider) _containerInteractionCollider->SetEnabled(false);
    ++_itemsErased;
    Guarded("OnHoverEnterEvent", [&] { erased->OnHoverEnterEvent.Invoke(); });
    // The first event's listeners may have destroyed the eraser or the item, so both are checked
    // again.
    if (alive && erased) Guarded("OnItemErase", [&] { OnItemErase.Invoke(&erased->transform()); });
    return true;
}

void EraserHoverAction::OnPointerUp(Draggable& draggable, Container*) {
    if (AutoResetPosition) draggable.ResetPosition(Draggable::ObjectResetType::ResetPosition, 0.5f);
    if (_allRaised) return;
    // The count is compared when the delay ends, so items finished after the release are included.
    Invoke("CheckAllErased", kAllErasedDelay, [this] { CheckAllErased(); });
}

void EraserHoverAction::CheckAllErased() {
    if (_allRaised || _itemsErased < NumItemsToErase) return;
    // Set before the event is raised, so a release during its listeners schedules no further
    // check.
    _allRaised = true;
    Guarded("OnAllItemsErased", [&] { OnAllItemsErased.Invoke(); });
}

TOBBI_REGISTER_COMPONENT(EraserHoverAction, HoverAction);

}  // namespace VantroBase::GameUtils::Scripts::Basic::HoverActions
