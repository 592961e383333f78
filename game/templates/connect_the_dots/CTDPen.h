#pragma once
// The pen of a connect-the-dots picture: a draggable that carries a hover timer, the polyline of the
// dots connected so far and a short line from the last of them to itself, and scatters glitter along
// every new segment.
#include <memory>
#include <vector>

#include "VantroBase/GameUtils/Scripts/Basic/Draggable.h"
#include "engine/content/Template.h"
#include "engine/render/LineRenderer.h"

namespace VantroBase::GameUtils::Scripts::Basic::HoverActions {
class TimerHoverAction;
}

namespace VantroBase::GameUtils::Connect_The_Dots::Scripts {

class CTDPen : public VantroBase::GameUtils::Scripts::Basic::Draggable {
public:
    TOBBI_COMPONENT(CTDPen)

    static constexpr float kLineFadeSeconds = 0.6f;

    engine::Ref<engine::LineRenderer> completedLineRenderer;
    engine::Ref<engine::LineRenderer> currentLineRenderer;
    std::vector<engine::Vec3> completedPositions;
    std::vector<std::shared_ptr<engine::TemplateAsset>> _shineForLinerendererLst;
    engine::Ref<VantroBase::GameUtils::Scripts::Basic::HoverActions::TimerHoverAction> hoverAction;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnUpdate() override;

    // Hides both lines and brings them back after `initialDelay`.
    void RendererInit(float initialDelay);
    void AddCompletedPosition(engine::Vec3 position);
    void AddShineBetweenPositions(engine::Vec3 pos1, engine::Vec3 pos2);
    // Fades both lines out.
    void FadeLines(float duration);

    int glitterCount() const { return _glitter; }

private:
    int _glitter = 0;
};

}  // namespace VantroBase::GameUtils::Connect_The_Dots::Scripts
