/*
 * Watches for its own collider to overlap the vehicle's and reacts to that contact once. The
 * contact hides the graphics, plays the sound and particles of a pickup or a hit, and raises the
 * matching event on the DTLManager. Init has to supply the vehicle's collider first, because
 * OnUpdate does nothing without one.
 */
#include "templates/drive/InteractableObject.h"

#include "app/AppServices.h"
#include "app/AudioHandler.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/ColliderUtil.h"
#include "engine/render/SpriteRenderer.h"
#include "templates/drive/DTLManager.h"

namespace VantroBase::Core::GameTemplates::DrivingTwoLanes {

void InteractableObject::Fields(engine::FieldVisitor& v) {
    v("_selfInteractionCol", _selfInteractionCol);
    v("_graphics", _graphics);
    v("_pickUpSound", _pickUpSound);
    v("_hitSound", _hitSound);
    v("_pickUpParticle", _pickUpParticle);
    v("_hitParticle", _hitParticle);
}

void InteractableObject::RuntimeState(engine::StateWriter& w) const {
    w.Flag("pickable", _isPickable);
    w.Flag("processed", _processed);
}

void InteractableObject::Init(DTLManager* manager, engine::BoxCollider2D* interactionCollider,
                              engine::SceneObject* spriteRendererGroup, bool isPickable) {
    // None of these four values is listed in Fields, so they come from this call and not from the
    // template.
    _manager = manager;
    _vehicleInteractionCol = interactionCollider;
    _spriteRendererGroup = spriteRendererGroup;
    _isPickable = isPickable;
}

void InteractableObject::OnUpdate() {
    // An overlap lasts many frames; without this flag each of them would repeat the sound and the
    // event.
    if (_processed) return;
    const engine::BoxCollider2D* own = _selfInteractionCol.get();
    const engine::BoxCollider2D* vehicle = _vehicleInteractionCol.get();
    if (!own || !vehicle || !engine::IsOverlapping(*own, *vehicle)) return;
    // Only a hit flashes the sprites; a pickup leaves them as they are.
    if (!_isPickable) StartRoutine(Blink());
    if (engine::SceneObject* g = _graphics.get()) g->SetActive(false);
    // The sounds and sparkles the template gives a road object go with its contact.
    Play(_isPickable ? _pickUpSound : _hitSound, _isPickable ? _pickUpParticle.get() : _hitParticle.get());
    // Without a manager the object still disappears and plays its effects, but no event is raised.
    if (DTLManager* m = _manager.get()) {
        if (_isPickable)
            m->OnPickObject.Invoke();
        else
            m->OnHitObject.Invoke();
    }
    _processed = true;
}

void InteractableObject::Play(const std::shared_ptr<engine::AudioClip>& clip, engine::ParticleSystem* particle) {
    if (clip && AppServices::audio) AppServices::audio->PlaySound(clip);
    if (particle) {
        // Switched on before playing, so a particle object kept inactive until the contact can
        // show.
        particle->gameObject().SetActive(true);
        particle->Play();
    }
}

engine::Routine InteractableObject::Blink() {
    // A local copy keeps all four tints on the same group, even if Init is called again in
    // between.
    const engine::Ref<engine::SceneObject> group = _spriteRendererGroup;
    const auto tint = [group](engine::Color c) {
        // Collected again for every tint, so no renderer pointer is kept across the waits, during
        // which sprites may come or go.
        std::vector<engine::SpriteRenderer*> renderers;
        if (engine::SceneObject* g = group.get()) g->GetComponentsInChildren<engine::SpriteRenderer>(renderers, true);
        for (engine::SpriteRenderer* r : renderers) r->color = c;
    };
    const engine::Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
    // Two red flashes of 0.1 s with 0.1 s of white between them, 0.3 s in all. The sprites end at
    // opaque white, whatever colour they had before.
    tint(red);
    co_await engine::Seconds(0.1f);
    tint(white);
    co_await engine::Seconds(0.1f);
    tint(red);
    co_await engine::Seconds(0.1f);
    tint(white);
}

}  // namespace VantroBase::Core::GameTemplates::DrivingTwoLanes

using VantroBase::Core::GameTemplates::DrivingTwoLanes::InteractableObject;
TOBBI_REGISTER_COMPONENT(InteractableObject);
