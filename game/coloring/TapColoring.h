#pragma once
// Splash colouring on a picture: a decorative splash grows where a balloon burst and fades, and a
// moment later a blot of real paint is laid into the picture's paint layer at the same place.
// The child cannot paint the picture by dragging: the layer's own input stays off.
#include <memory>

#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/paint/PaintLayer.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

class TapColoring : public engine::Component {
public:
    TOBBI_COMPONENT(TapColoring)

    std::shared_ptr<engine::TemplateAsset> splashPrefab;
    engine::Ref<engine::SceneObject> fakeSplashParent;
    engine::Ref<engine::PaintLayer> paintManager;
    float targetBrushSize = 0.1f;
    float FillDuration = 0;
    float splashFadeDelay = 1;
    float splashFadeTime = 0.5f;

    bool Loaded = false;
    // The first picture created while none is registered; cleared when its picture goes, so the
    // next picture takes over.
    static inline engine::Ref<TapColoring> instance;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    // A blot of `color` at `screenPos` (screen pixels), painted splashFadeDelay seconds from now.
    void OnDownMethod(engine::Vec2 screenPos, engine::Color color);
    // The decorative splash at world point `pos`, tinted `color`.
    void SpawnFakeSplash(engine::Vec2 pos, engine::Color color);
    void DrawPoint(engine::Vec2 screenPosition, float bSize, bool enableStateControllerOnComplete);
    // Scales the picture so that at scale 1 it would cover the whole screen.
    void ScaleAccordingToScreenRes();

    int BlotsPainted() const { return _blots; }

private:
    engine::Routine CoStart();
    engine::Routine SplashPaintMethod(engine::Vec2 screenPos, engine::Color color);

    engine::Ref<engine::SpriteRenderer> _spriteRenderer;
    std::shared_ptr<engine::Sprite> _sprite;
    engine::Ref<engine::Camera> _mainCamera;
    int _blots = 0;
    int _splashes = 0;
};
