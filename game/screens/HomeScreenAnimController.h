#pragma once
// The home view's exit: its zoom root grows while, for the last part of the zoom, everything under
// the fade root fades out. The selection view may come in as soon as the fade begins.
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"

class HomeScreenAnimController : public engine::Component {
public:
    TOBBI_COMPONENT(HomeScreenAnimController)

    engine::Ref<engine::SceneObject> zoomTransform;
    engine::Ref<engine::SceneObject> mainParent;
    float zoomTime = 1;
    float endZoomVal = 2;
    float fadeOutStartPercentage = 0.7f;  // of zoomTime
    // Both worked out on the first frame, so the fade ends with the zoom.
    float fadeOutStartDelay = 0;
    float fadeTime = 0;
    float endFadeVal = 0;
    // What was showing under mainParent on the first frame.
    std::vector<engine::Ref<engine::SpriteRenderer>> allSr;
    std::vector<engine::Ref<engine::CanvasGroup>> allCanvasGroup;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    void PerformAnim();
    // Lets the view toggle bring in the selection view (or holds it back).
    void SetInit(bool val);

    engine::Routine ZoomInAnim();
    engine::Routine FadeOutAnim();
};
