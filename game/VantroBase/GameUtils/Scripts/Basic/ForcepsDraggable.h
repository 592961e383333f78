#pragma once
// Forceps that are themselves the draggable: touching a forceps item closes them on it (its picture
// shows in their grip) and fades it a step per drag; a drop into a container that accepts them ends
// the drag, and a drop onto nothing opens them and sends them home.
#include <memory>

#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "engine/content/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace VantroBase::GameUtils::Scripts {
class ForcepsItem;
}

namespace VantroBase::GameUtils::Scripts::Forceps_Drag_Drop {

class ForcepsDraggable : public Basic::Draggable {
public:
    TOBBI_COMPONENT(ForcepsDraggable)

    static constexpr int kMaxTouched = 10;
    static constexpr float kFadeStep = 0.1f;

    bool hasObject = false;
    bool alphaFadingEffect = false;
    bool unlimitedDrag = false;
    engine::Ref<engine::SpriteRenderer> _draggedObjectRenderer;
    std::shared_ptr<engine::Sprite> _forcepOpenSprite, _forcepClosedSprite;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnEnable() override;

    void HandleDrag(engine::Vec2 screen) override;
    void HandlePointerUp(engine::Vec2 screen) override;

private:
    ForcepsItem* TouchedItem() const;
    void SetOwnSprite(const std::shared_ptr<engine::Sprite>& sprite);
};

}  // namespace VantroBase::GameUtils::Scripts::Forceps_Drag_Drop
