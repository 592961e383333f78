#pragma once
// The base of everything in a drag-and-drop play field (draggables, containers, tap targets). Each
// entity has two colliders: its own, which takes touches, and an interaction collider on the
// "Interaction Layer", through which entities find what lies over what. That layer collides with
// nothing and takes no touches, so the second collider never pushes a body or steals a finger.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"

namespace VantroBase::GameUtils::Scripts {

// Which colliders an entity's overlap query sees.
struct EntityContactFilter {
    int layerMask = 0;
    bool useTriggers = false;
};

class Entity : public engine::Component {
public:
    static constexpr const char* InteractionColliderName = "Interaction Collider";

    std::string tagToCompare;
    engine::Transform* thisTransform = nullptr;
    engine::Ref<engine::Collider2D> _touchCollider2D;
    engine::Ref<engine::Collider2D> _interactionCollider2D;
    int _interactionLayer = 0;  // the mask of "Interaction Layer"

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;

    EntityContactFilter ContactFilter2D() const { return {_interactionLayer, false}; }

    // The first collider on this object or below it whose object is named "Interaction Collider".
    engine::Collider2D* GetInteractionCollider() const;
    // Finds the interaction collider, or makes one: a child with a copy of the own collider's shape.
    void AddInteractionCollider();
    engine::Collider2D* GetTouchCollider() const { return _touchCollider2D.get(); }
    engine::Collider2D* InteractionCollider() const { return _interactionCollider2D.get(); }
    // Both colliders on or off.
    virtual void SetColliderActive(bool value);
    void SetTagToCompare(const std::string& tagName) { tagToCompare = tagName; }
    void SelfDestroy();

    // Interaction colliders of other entities whose boxes meet this one's, nearest the camera first.
    std::vector<engine::Collider2D*> OverlappingInteractionColliders() const;

protected:
    // What OnCreate does; derived classes that override OnCreate call it first.
    void SetUpEntity();

private:
    bool _setUp = false;
};

// The entity component of type T that owns `collider`: on the collider's parent object (where an
// interaction collider's entity sits), else on the collider's own object.
template <class T>
T* EntityOf(const engine::Collider2D* collider) {
    if (!collider) return nullptr;
    engine::SceneObject& o = collider->gameObject();
    if (engine::SceneObject* parent = o.parentObject())
        if (T* t = parent->GetComponent<T>()) return t;
    return o.GetComponent<T>();
}

}  // namespace VantroBase::GameUtils::Scripts
