#pragma once
// Tints a set of particle effects at once.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

class CustomColorHandler final : public engine::Component {
public:
    TOBBI_COMPONENT(CustomColorHandler)
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    void SetColor(engine::Color color);
    void Fields(engine::FieldVisitor& v) override;
};
