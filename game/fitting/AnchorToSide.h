#pragma once
// Puts an object at a side or corner of the camera's visible area (about the world origin), by an
// offset, optionally kept inside by half its box collider.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"

namespace VantroBase::GameTemplates::UtilityScripts {

enum class AnchorX { Left = 0, Center = 1, Right = 2 };
enum class AnchorY { Top = 0, Middle = 1, Bottom = 2 };

class AnchorToSide final : public engine::Component {
public:
    TOBBI_COMPONENT(AnchorToSide)

    AnchorX _anchorX = AnchorX::Center;
    AnchorY _anchorY = AnchorY::Middle;
    engine::Vec2 _offset{};
    bool _useBoxColliderForOffset = false;
    engine::Ref<engine::BoxCollider2D> _boxCollider;

    void Anchor();
    void Anchor(AnchorX anchorX, AnchorY anchorY, engine::Vec2 offset);
    void Anchor(AnchorX anchorX, AnchorY anchorY, engine::Vec2 offset, engine::BoxCollider2D* boxCollider);

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
};

}  // namespace VantroBase::GameTemplates::UtilityScripts
