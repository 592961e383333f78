/*
 * Sets one start colour on each listed particle system, skipping entries whose reference is empty.
 */
#include "fitting/CustomColorHandler.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"

void CustomColorHandler::Fields(engine::FieldVisitor& v) { v("particleSystems", particleSystems); }

void CustomColorHandler::SetColor(engine::Color color) {
    for (auto& p : particleSystems)
        if (engine::ParticleSystem* ps = p.get()) ps->SetStartColor(color);
}

TOBBI_REGISTER_COMPONENT(CustomColorHandler);
