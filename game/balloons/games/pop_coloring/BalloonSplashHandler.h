#pragma once
// A splash balloon: when touched it throws its colour onto the colouring picture under it (a
// decorative splash at once, a blot of paint a moment later), then pops like any balloon. Over
// no picture it still splashes and pops.
#include <string_view>

#include "balloons/core/BalloonTapHandler.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"

class ICheckable;
class TapColoring;

class BalloonSplashHandler : public BalloonTapHandler {
public:
    TOBBI_COMPONENT(BalloonSplashHandler)

    engine::Color balloonEffectColor{1, 1, 1, 1};
    static constexpr std::string_view coloringObjectParamName = "Coloring";
    // How far around the balloon a picture is looked for, in world units.
    static constexpr float SEARCH_RADIUS = 0.5f;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;

    using BalloonTapHandler::OnPointerDown;
    using BalloonTapHandler::OnPointerUp;
    void OnPointerDown(engine::SceneObject* selected, engine::Vec3 position) override;
    void OnPointerUp(engine::SceneObject* selected, engine::Vec3 position) override;

    // The colouring target nearest the balloon among those overlapping its search circle.
    ICheckable* FindColoringTarget() const;
};
