/*
 * Gives an object the two colliders that the play field works with and answers which other
 * entities lie over it. Setup finds the object's own collider, then reuses or builds the
 * interaction collider from it, and the overlap query starts from that second one. Setup therefore
 * has to run before any query; until then, the query returns an empty list.
 */
#include "VantroBase/GameUtils/Scripts/Basic/Entity.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/ColliderUtil.h"
#include "engine/physics/PhysicsLayers.h"

namespace VantroBase::GameUtils::Scripts {

void Entity::Fields(engine::FieldVisitor& v) { v("tagToCompare", tagToCompare); }

void Entity::OnCreate() { SetUpEntity(); }

void Entity::SetUpEntity() {
    // Derived classes may call this from their own OnCreate, so a repeated call must do nothing.
    if (_setUp) return;
    _setUp = true;
    thisTransform = &transform();
    // The own collider, not the interaction collider a template may already carry below it.
    _touchCollider2D = GetComponent<engine::Collider2D>();
    _interactionLayer = engine::PhysicsLayerMask("Interaction Layer");
    AddInteractionCollider();
}

engine::Collider2D* Entity::GetInteractionCollider() const {
    std::vector<engine::Collider2D*> all;
    gameObject().GetComponentsInChildren<engine::Collider2D>(all, true);
    for (engine::Collider2D* c : all)
        if (c->gameObject().name == InteractionColliderName) return c;
    return nullptr;
}

void Entity::AddInteractionCollider() {
    // A template may already carry the collider; reusing it avoids a second one that overlap
    // queries would report as well.
    if (engine::Collider2D* found = GetInteractionCollider()) {
        _interactionCollider2D = found;
        return;
    }
    engine::Collider2D* own = _touchCollider2D.get();
    if (!own) {
        // Without a collider to copy, `_interactionCollider2D` stays null, so a draggable like
        // this finds no container and its drops fail.
        engine::log::Warning("Entity '" + gameObject().Path() + "' has no collider; it takes part in no overlaps");
        return;
    }
    engine::SceneObject* child = engine().CreateObject(InteractionColliderName, &transform());
    child->layer = engine::kInteractionPhysicsLayer;
    // No offset and unit scale under the parent, so the copied shape covers the same area as the
    // original.
    child->transform().SetLocalPosition({0, 0, 0});
    child->transform().SetEulerAngles({0, 0, 0});
    child->transform().SetLocalScale({1, 1, 1});
    engine::Collider2D* made = nullptr;
    // The copy needs a collider of the same kind. A new kind must get its case here, because
    // `made` is dereferenced right after the switch.
    switch (own->kind()) {
        case engine::ColliderKind2D::Box: made = child->AddComponent<engine::BoxCollider2D>(); break;
        case engine::ColliderKind2D::Circle: made = child->AddComponent<engine::CircleCollider2D>(); break;
        case engine::ColliderKind2D::Polygon: made = child->AddComponent<engine::PolygonCollider2D>(); break;
    }
    engine::CopyFrom(*made, *own);
    // Found by queries only: no trigger (the filter skips triggers) and no mass on the body it rides.
    made->isTrigger = false;
    made->density = 0;
    _interactionCollider2D = made;
}

void Entity::SetColliderActive(bool value) {
    if (_touchCollider2D) _touchCollider2D->SetEnabled(value);
    if (_interactionCollider2D) _interactionCollider2D->SetEnabled(value);
}

void Entity::SelfDestroy() { engine().Destroy(&gameObject()); }

std::vector<engine::Collider2D*> Entity::OverlappingInteractionColliders() const {
    if (!_interactionCollider2D) return {};
    const EntityContactFilter filter = ContactFilter2D();
    return engine::OverlapBoundsAll(*_interactionCollider2D, filter.layerMask, filter.useTriggers);
}

}  // namespace VantroBase::GameUtils::Scripts
