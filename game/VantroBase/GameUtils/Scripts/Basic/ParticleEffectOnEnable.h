#pragma once
// Plays one particle effect wherever it is asked to: made from its template on the first call,
// moved and played again on later ones.
#include <memory>

#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace VantroBase::GameUtils::Scripts::Basic {

class ParticleEffectOnEnable : public engine::Component {
public:
    TOBBI_COMPONENT(ParticleEffectOnEnable)

    std::shared_ptr<engine::TemplateAsset> _particleEffectTemplate;
    engine::Ref<engine::ParticleSystem> _particleSystem;
    engine::Ref<engine::SceneObject> _particleSystemTF;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    void PlayParticleEffect(engine::Transform* particleEffectPositionTF);
};

}  // namespace VantroBase::GameUtils::Scripts::Basic
