/*
 * Gathers the effects to tint, then writes the colour into their start values, either whole or
 * with alpha preserved.
 */
#include "balloons/core/ParticleColorHandler.h"

#include "engine/content/ComponentRegistry.h"

std::vector<engine::ParticleSystem*> ParticleColorHandler::Effects() const {
    std::vector<engine::ParticleSystem*> out;
    for (const auto& p : _particleSystems)
        if (p) out.push_back(p.get());
    // Tests the authored list, not the result: a list holding only dead references tints nothing.
    if (_particleSystems.empty()) gameObject().GetComponentsInChildren<engine::ParticleSystem>(out, true);
    return out;
}

void ParticleColorHandler::SetColor(engine::Color color) {
    for (engine::ParticleSystem* p : Effects()) p->SetStartColor(color);
}

void ParticleColorHandler::SetColorWithAlpha(engine::Color color) {
    for (engine::ParticleSystem* p : Effects()) {
        // Minimum and maximum keep separate alphas, so a range of 0.2 to 0.8 survives.
        p->startColor.min = color.WithAlpha(p->startColor.min.a);
        p->startColor.max = color.WithAlpha(p->startColor.max.a);
    }
}

TOBBI_REGISTER_COMPONENT(ParticleColorHandler);
