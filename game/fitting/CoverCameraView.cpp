/*
 * Keeps a sprite large enough to fill the main camera's view. OnCreate records the starting scale,
 * and Fit, run then and on each late update, multiplies that stored scale rather than the current
 * one, so repeated fits do not compound.
 */
#include "fitting/CoverCameraView.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

float CoverCameraView::CoverFactor(engine::Vec2 picture, engine::Vec2 view) {
    if (!(picture.x > 0) || !(picture.y > 0)) return 1;
    // The 1 prevents shrinking. A 10 by 5 picture in a 12 by 8 view gives max(1, 1.2, 1.6) = 1.6.
    return std::max({1.0f, view.x / picture.x, view.y / picture.y});
}

void CoverCameraView::OnCreate() {
    baseScale_ = transform().localScale();
    cover_ = 0;  // the first fit always writes
    Fit();
}

void CoverCameraView::Fit() {
    const engine::Camera* camera = engine::Camera::main();
    const auto* renderer = GetComponent<engine::SpriteRenderer>();
    if (!camera || !renderer || !renderer->sprite) return;
    const engine::Rect view = camera->ViewRect();
    // The picture at its creation scale; a parent's zoom (the home view's) stays a zoom on top.
    const engine::Vec2 size = renderer->sprite->SizeInUnits();
    // A mirrored picture has a negative scale, but its size must be positive or CoverFactor would
    // return 1; the sign survives in the scale written below.
    const engine::Vec2 picture{size.x * std::fabs(baseScale_.x), size.y * std::fabs(baseScale_.y)};
    const float cover = CoverFactor(picture, {view.w, view.h});
    // Leaves the transform alone while the factor is unchanged, since this runs on every late
    // update.
    if (std::fabs(cover - cover_) < 1e-5f) return;
    cover_ = cover;
    transform().SetLocalScale({baseScale_.x * cover, baseScale_.y * cover, baseScale_.z});
}

TOBBI_REGISTER_COMPONENT(CoverCameraView);
