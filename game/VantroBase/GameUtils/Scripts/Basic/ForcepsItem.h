#pragma once
// Something forceps of the dragging kind can touch: it shows on the forceps while touched, fades
// step by step, and may pull the forceps to a fixed place. Its own collider lies on the interaction
// layer, where the forceps look for it.
#include <string>
#include <vector>

#include "VantroBase/GameUtils/Scripts/Basic/Entity.h"
#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace VantroBase::GameUtils::Scripts {

class ForcepsItem : public engine::Component {
public:
    TOBBI_COMPONENT(ForcepsItem)

    std::vector<engine::Ref<engine::SpriteRenderer>> fadingSpriteRendererList;
    std::string containerTag;
    engine::ActionList<> onHoverInteraction;
    bool setToTargetPosition = false;
    bool animate = false;
    engine::Vec2 fixedTargetPosition{};

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;

    engine::SpriteRenderer* spriteRenderer() const { return _spriteRenderer.get(); }
    void OnHoveringObject(Entity& entity);

private:
    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
};

class ForcepsContainer : public ForcepsItem {
public:
    TOBBI_COMPONENT(ForcepsContainer)
};

}  // namespace VantroBase::GameUtils::Scripts
