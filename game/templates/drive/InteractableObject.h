#pragma once
// A thing on the road: a pick-up vanishes when the vehicle touches it, an obstacle vanishes and makes
// the vehicle blink red. Each reacts once.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"

namespace VantroBase::Core::GameTemplates::DrivingTwoLanes {

class DTLManager;

class InteractableObject : public engine::Component {
public:
    TOBBI_COMPONENT(InteractableObject)

    engine::Ref<engine::BoxCollider2D> _selfInteractionCol;
    engine::Ref<engine::SceneObject> _graphics;
    std::shared_ptr<engine::AudioClip> _pickUpSound;
    std::shared_ptr<engine::AudioClip> _hitSound;
    engine::Ref<engine::ParticleSystem> _pickUpParticle;
    engine::Ref<engine::ParticleSystem> _hitParticle;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnUpdate() override;

    // `spriteRendererGroup`: the object whose pictures (its own and its descendants') blink on a hit.
    void Init(DTLManager* manager, engine::BoxCollider2D* interactionCollider, engine::SceneObject* spriteRendererGroup,
              bool isPickable);
    bool processed() const { return _processed; }
    bool isPickable() const { return _isPickable; }

private:
    engine::Routine Blink();
    void Play(const std::shared_ptr<engine::AudioClip>& clip, engine::ParticleSystem* particle);

    engine::Ref<DTLManager> _manager;
    engine::Ref<engine::BoxCollider2D> _vehicleInteractionCol;
    engine::Ref<engine::SceneObject> _spriteRendererGroup;
    bool _isPickable = false;
    bool _processed = false;
};

}  // namespace VantroBase::Core::GameTemplates::DrivingTwoLanes
