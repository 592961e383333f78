#pragma once
// Makes a sprite mask act on one renderer's drawing order alone: every frame the mask's range
// becomes just that renderer's sorting layer and order.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"

namespace VantroBase::GameTemplates::UtilityScripts {

class SpriteMaskManager final : public engine::Component {
public:
    TOBBI_COMPONENT(SpriteMaskManager)
    engine::Ref<engine::SpriteRenderer> _maskTarget;
    engine::Ref<engine::SpriteMask> _spriteMask;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace VantroBase::GameTemplates::UtilityScripts
