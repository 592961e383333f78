/*
 * Shrinks a UI box to its parent's free space. The scale at creation is the base, and each late
 * update multiplies its x and y by a freshly computed factor.
 */
#include "fitting/FitInParent.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"
#include "engine/ui/RectTransform.h"

float FitInParent::FitFactor(engine::Vec2 box, engine::Vec2 space, float margin) {
    // An empty or NaN box size gives 1, so the divisions below never see a zero.
    if (!(box.x > 0) || !(box.y > 0)) return 1;
    const float w = std::max(space.x - 2 * margin, 0.0f), h = std::max(space.y - 2 * margin, 0.0f);
    // A 1000x600 box in an 800x800 parent with margin 40 gives min(0.72, 1.2) = 0.72.
    return std::clamp(std::min(w / box.x, h / box.y), 0.0f, 1.0f);
}

void FitInParent::Fields(engine::FieldVisitor& v) { v("margin", margin); }

void FitInParent::OnCreate() {
    // Must be read before Fit writes the scale, or the shrinking would compound.
    baseScale_ = transform().localScale();
    Fit();
}

void FitInParent::Fit() {
    const engine::RectTransform* own = engine::RectTransform::Of(gameObject());
    const engine::SceneObject* parent = gameObject().parentObject();
    const engine::RectTransform* space = parent ? engine::RectTransform::Of(*parent) : nullptr;
    if (!own || !space) return;
    const float f = FitFactor(own->size(), space->size(), margin);
    const engine::Vec3 wanted{baseScale_.x * f, baseScale_.y * f, baseScale_.z};
    if (!(transform().localScale() == wanted)) transform().SetLocalScale(wanted);
}

TOBBI_REGISTER_COMPONENT(FitInParent);
