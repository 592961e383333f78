/*
 * Answers the touch of dragged forceps: when the tags match, it raises the hover listeners and may
 * then move the forceps to a fixed spot. The fading list is only held here; the forceps work
 * through it and clear it.
 */
#include "VantroBase/GameUtils/Scripts/Basic/ForcepsItem.h"

#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsLayers.h"

namespace VantroBase::GameUtils::Scripts {

namespace {
constexpr float kMoveTime = 0.3f;
}

void ForcepsItem::Fields(engine::FieldVisitor& v) {
    v("fadingSpriteRendererList", fadingSpriteRendererList);
    v("containerTag", containerTag);
    v("onHoverInteraction", onHoverInteraction);
    v("setToTargetPosition", setToTargetPosition);
    v("animate", animate);
    v("fixedTargetPosition", fixedTargetPosition);
}

void ForcepsItem::OnCreate() {
    _spriteRenderer = GetComponent<engine::SpriteRenderer>();
    // The forceps' search skips colliders on other layers, so without this the item would not be
    // found.
    gameObject().layer = engine::kInteractionPhysicsLayer;
}

void ForcepsItem::OnHoveringObject(Entity& entity) {
    if (entity.tagToCompare != containerTag) return;
    engine::log::Info("ForcepsItem '" + gameObject().name + "' touched by '" + entity.gameObject().name + "'");
    engine::log::Info("ForcepsItem tag: " + containerTag);
    engine::log::Info(std::string("ForcepsItem moves the forceps: ") + (setToTargetPosition ? "yes" : "no"));
    onHoverInteraction.Invoke();
    if (!setToTargetPosition) return;
    // The target is local to the forceps' parent, with z set to 0; without animation the move has
    // zero duration.
    engine::DoLocalMove(entity.transform(), {fixedTargetPosition.x, fixedTargetPosition.y, 0}, animate ? kMoveTime : 0);
}

TOBBI_REGISTER_COMPONENT(ForcepsItem);
TOBBI_REGISTER_COMPONENT(ForcepsContainer, ForcepsItem);

}  // namespace VantroBase::GameUtils::Scripts
