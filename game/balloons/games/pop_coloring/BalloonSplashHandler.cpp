/*
 * A press does all the work here. It looks for the nearest colouring target around the balloon,
 * sends the paint to the TapColoring that owns that target, adds the decorative splash, and then
 * hands the press to the base handler. The colour used throughout is balloonEffectColor, which
 * OnStart takes from the balloon's own data when there is any.
 */
#include "balloons/games/pop_coloring/BalloonSplashHandler.h"

#include <limits>

#include "balloons/core/BalloonDataSetter.h"
#include "balloons/games/pop_coloring/ICheckable.h"
#include "coloring/TapColoring.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

void BalloonSplashHandler::Fields(engine::FieldVisitor& v) {
    BalloonTapHandler::Fields(v);
    v("balloonEffectColor", balloonEffectColor);
}

void BalloonSplashHandler::OnStart() {
    // This replaces a value loaded through Fields; without a BalloonDataSetter the loaded colour
    // stays.
    if (const auto* data = GetComponent<BalloonDataSetter>()) balloonEffectColor = data->GetBalloonPopEffectColor();
}

ICheckable* BalloonSplashHandler::FindColoringTarget() const {
    const engine::Vec2 here = transform().position().xy();
    ICheckable* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(here, SEARCH_RADIUS)) {
        for (const auto& component : c->gameObject().components()) {
            auto* target = dynamic_cast<ICheckable*>(component.get());
            // Other checkable things may overlap the circle, so the name must contain "Coloring"
            // as well.
            if (!target || target->GetGameobjectName().find(coloringObjectParamName) == std::string::npos) continue;
            // The first found keeps a tie.
            const float d = engine::Vec2::Distance(target->GetTransform().position().xy(), here);
            if (d < bestDistance) {
                bestDistance = d;
                best = target;
            }
        }
    }
    return best;
}

void BalloonSplashHandler::OnPointerDown(engine::SceneObject* selected, engine::Vec3 position) {
    // A second finger on a balloon already popping does nothing.
    if (!canClick) return;
    const engine::Vec2 screen = position.xy();
    // The picture's own colouring does the painting; the registered one is the fallback for the
    // decorative splash when no picture is under the balloon.
    TapColoring* coloring = nullptr;
    if (ICheckable* target = FindColoringTarget()) {
        // The target only marks the collider; the component that paints sits on the same object or
        // above it. If there is none, coloring stays null and the fallback below takes over.
        coloring = target->GetTransform().gameObject().GetComponentInParent<TapColoring>();
        if (coloring) coloring->OnDownMethod(screen, balloonEffectColor);
    }
    if (!coloring) coloring = TapColoring::instance.get();
    if (coloring) {
        const engine::Camera* camera = engine::Camera::main();
        // The press arrives in screen coordinates but the splash needs a world position; without a
        // camera the balloon's own position serves.
        const engine::Vec3 world = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : transform().position();
        coloring->SpawnFakeSplash(world.xy(), balloonEffectColor);
    }
    BalloonTapHandler::OnPointerDown(selected, position);
}

// The press has already done everything, so the release is overridden to do nothing.
void BalloonSplashHandler::OnPointerUp(engine::SceneObject*, engine::Vec3) {}

TOBBI_REGISTER_COMPONENT(BalloonSplashHandler, BalloonTapHandler);
