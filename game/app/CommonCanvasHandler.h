#pragma once
// The canvases of the app's modal panels: a panel drops in from above over a darkening backdrop and
// leaves downwards, with touch blocked only while it moves.
#include <array>
#include <functional>
#include <string_view>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

enum class PanelVisibility { Show = 0, Hide = 1 };

struct VisibilityState {
    engine::Color PanelColor;
    engine::Vec3 StartPos;
    engine::Vec3 EndPos;
};

class CommonCanvasHandler : public engine::Component {
public:
    TOBBI_COMPONENT(CommonCanvasHandler)

    engine::Ref<engine::Canvas> commonCanvas;
    engine::Ref<engine::Canvas> commonCanvas_2;
    engine::Ref<engine::SceneObject> backgroundPanel;
    static constexpr float AnimDuration = 0.5f;
    static inline CommonCanvasHandler* Instance = nullptr;

    std::array<VisibilityState, 2> _visibilityStates{{
        {engine::Color(0, 0, 0, 0.75f), {0, 1500, 0}, {0, 0, 0}},
        {engine::Color(0, 0, 0, 0), {0, 0, 0}, {0, -1500, 0}},
    }};

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    engine::Canvas* CommonCanvas() const { return commonCanvas.get(); }
    engine::Canvas* CommonCanvas_2() const { return commonCanvas_2.get(); }
    // Parks a panel out of sight: transparent, 1500 units below the centre.
    void InitPanel(engine::SceneObject* targetPanel);
    // `onComplete` runs once the panel rests (after the blocker is lowered), or at once when it is
    // already where it would go; a panel shown from another's exit waits for it this way, so the
    // exit's last step never darkens or unblocks over the newcomer.
    void SetVisibility(PanelVisibility panelVisibility, engine::SceneObject* targetPanel,
                       std::function<void()> onComplete = {});
    // Makes the panel's button named "CloseButton", wherever the layout nests it, call `onClose`.
    // A panel without one is a layout fault: an error line names the panel, never a dead button.
    static bool WireCloseButton(engine::SceneObject* targetPanel, std::function<void()> onClose);

private:
    void FollowMainCamera();
    int sceneLoadedToken_ = 0;
};
