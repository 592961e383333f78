/*
 * Keeps a list of the containers under the draggable and raises enter, stay and exit from it.
 * OnDrag adds a container and raises enter; from then on OnFixedUpdate tests each listed one for
 * overlap, raising stay while it holds, or taking it off the list and raising exit. Listeners can
 * change the list or destroy this object, so the code guards against both.
 */
#include "VantroBase/GameUtils/Scripts/Basic/TriggerHoverAction.h"

#include <algorithm>

#include "VantroBase/GameUtils/Scripts/Basic/Container.h"
#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/ColliderUtil.h"

namespace VantroBase::GameUtils::Scripts::Basic::HoverActions {

void TriggerHoverAction::Fields(engine::FieldVisitor& v) {
    v("AutoResetPosition", AutoResetPosition);
    v("OnEntityEnterEvent", OnEntityEnterEvent);
    v("OnEntityStayEvent", OnEntityStayEvent);
    v("OnEntityExitEvent", OnEntityExitEvent);
}

void TriggerHoverAction::RuntimeState(engine::StateWriter& w) const {
    w.Count("entities", static_cast<long long>(_entities.size()));
}

void TriggerHoverAction::OnStart() {
    _draggable = GetComponent<Draggable>();
    _selfCollider = _draggable ? _draggable->InteractionCollider() : nullptr;
}

// Enter relies on the drag report alone; overlap is first tested in the next physics step, so a
// container already left by then gets enter and exit with no stay. Once off the list, it can enter
// again.
void TriggerHoverAction::OnDrag(Draggable&, Container& container) {
    const bool known = std::any_of(_entities.begin(), _entities.end(),
                                   [&](const engine::Ref<Entity>& e) { return e.get() == &container; });
    if (known) return;
    // Listed before the event, so a listener that leads back here with the same container finds it
    // known.
    _entities.emplace_back(&container);
    OnEntityEnterEvent.Invoke(&container);
}

void TriggerHoverAction::OnFixedUpdate() {
    engine::Ref<TriggerHoverAction> alive(this);
    // A copy: listeners may start a new hover while these are raised.
    const std::vector<engine::Ref<Entity>> entities = _entities;
    for (const engine::Ref<Entity>& e : entities) {
        // A listener called in the previous round may have destroyed this object, and its members
        // must not be touched then.
        if (!alive) return;
        engine::Collider2D* theirs = e ? e->InteractionCollider() : nullptr;
        // A missing or disabled collider on either side of this test counts as parting, except
        // that only the container's is checked for being enabled.
        if (e && theirs && _selfCollider && theirs->isActiveAndEnabled() && engine::IsOverlapping(*theirs, *_selfCollider)) {
            OnEntityStayEvent.Invoke(e.get());
            continue;
        }
        // Removed from the live list, not the copy, and before exit is raised. Entries whose
        // entity is gone are dropped in the same sweep, with no exit event, as there is no entity
        // left to pass.
        std::erase_if(_entities, [&](const engine::Ref<Entity>& x) { return x.get() == e.get() || !x; });
        if (e) OnEntityExitEvent.Invoke(e.get());
    }
}

void TriggerHoverAction::OnPointerUp(Draggable& draggable, Container*) {
    if (AutoResetPosition) draggable.ResetPosition(Draggable::ObjectResetType::ResetPosition, 0.5f);
}

TOBBI_REGISTER_COMPONENT(TriggerHoverAction, HoverAction);

}  // namespace VantroBase::GameUtils::Scripts::Basic::HoverActions
