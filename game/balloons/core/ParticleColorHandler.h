#pragma once
// Sits on the root of a pop effect template and tints its particle effects with the colour of the
// balloon that burst.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Ref.h"

class ParticleColorHandler : public engine::Component {
public:
    TOBBI_COMPONENT(ParticleColorHandler)

    std::vector<engine::Ref<engine::ParticleSystem>> _particleSystems;

    void Fields(engine::FieldVisitor& v) override { v("_particleSystems", _particleSystems); }

    // Every listed effect starts its particles in `color`.
    void SetColor(engine::Color color);
    // Red, green and blue from `color`; each effect keeps its own start alpha.
    void SetColorWithAlpha(engine::Color color);

private:
    // The authored list; an empty list means every effect of the template, so a template that
    // forgot to list them is still tinted.
    std::vector<engine::ParticleSystem*> Effects() const;
};
