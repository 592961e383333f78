/*
 * Keeps one particle system and replays it at the requested place, creating it from the template
 * when none is at hand.
 */
#include "VantroBase/GameUtils/Scripts/Basic/ParticleEffectOnEnable.h"

#include "engine/content/ComponentRegistry.h"

namespace VantroBase::GameUtils::Scripts::Basic {

void ParticleEffectOnEnable::Fields(engine::FieldVisitor& v) {
    v("_particleEffectTemplate", _particleEffectTemplate);
    v("_particleSystem", _particleSystem);
    v("_particleSystemTF", _particleSystemTF);
    // Bound calls pass a scene object, so it is turned into its transform here; null stays null
    // and means this component's own position.
    v.Method("PlayParticleEffect", [this](engine::SceneObject* at) { PlayParticleEffect(at ? &at->transform() : nullptr); });
}

void ParticleEffectOnEnable::OnStart() {
    if (!_particleSystemTF && _particleSystem) _particleSystemTF = &_particleSystem->gameObject();
}

void ParticleEffectOnEnable::PlayParticleEffect(engine::Transform* at) {
    const engine::Vec3 where = at ? at->position() : transform().position();
    // Also true once the system has been destroyed, in which case a new one is made.
    if (!_particleSystem) {
        if (!_particleEffectTemplate) return;
        engine::SceneObject* made = engine::Instantiate(*_particleEffectTemplate, where, {0, 0, 0});
        if (!made) return;
        _particleSystem = made->GetComponentInChildren<engine::ParticleSystem>();
        if (!_particleSystem) return;
        _particleSystemTF = &_particleSystem->gameObject();
    }
    if (!_particleSystemTF) _particleSystemTF = &_particleSystem->gameObject();
    // Needed for a fresh instance too, because the system may sit on a child away from the
    // instance's root.
    _particleSystemTF->transform().SetPosition(where);
    _particleSystem->Play();
}

TOBBI_REGISTER_COMPONENT(ParticleEffectOnEnable);

}  // namespace VantroBase::GameUtils::Scripts::Basic
