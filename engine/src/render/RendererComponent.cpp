/*
 * Ties a drawable component to the SceneRenderer and answers where it is in the world and on the
 * screen. Enabling registers it, and disabling or destruction takes it out again. Both position
 * queries build on the WorldExtent of the concrete renderer.
 */
#include "engine/render/RendererComponent.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/core/Engine.h"
#include "engine/content/Fields.h"
#include "engine/render/SceneRenderer.h"
#include "engine/core/Screen.h"

namespace engine {

void RendererComponent::RendererFields(FieldVisitor& v) {
    v("sortingLayerName", sortingLayerName);
    v("sortingOrder", sortingOrder);
    v("maskInteraction", maskInteraction);
}

void RendererComponent::OnEnable() { engine().Module<SceneRenderer>().Register(*this); }
void RendererComponent::OnDisable() {
    if (registeredWith_) registeredWith_->Unregister(*this);
}
RendererComponent::~RendererComponent() {
    // Covers destruction without a disable before it; after a normal disable registeredWith_ is
    // already null.
    if (registeredWith_) registeredWith_->Unregister(*this);
}

Bounds RendererComponent::bounds() const {
    Bounds b;
    // With nothing to draw, or no limits, the answer is a box of no size at the object's position.
    if (WorldExtent(b) != DrawExtent::Bounded) return {transform().position(), {}};
    return b;
}

std::optional<Rect> RendererComponent::ScreenRect() const {
    if (!isActiveAndEnabled()) return std::nullopt;
    const Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    Bounds b;
    switch (WorldExtent(b)) {
        case DrawExtent::None: return std::nullopt;
        case DrawExtent::Everywhere:
            return Rect{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
        case DrawExtent::Bounded: break;
    }
    return ScreenBoxOf(b, camera->WorldToScreenPixels());
}

Rect ScreenBoxOf(const Bounds& world, const Mat4& worldToScreen) {
    const Vec3 lo = world.min(), hi = world.max();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // Takes the smallest and largest of all four corners, because a rotated or flipped view can
    // make any of them the extreme. Only the near z of the box is used.
    for (const Vec3 c : {Vec3{lo.x, lo.y, lo.z}, Vec3{hi.x, lo.y, lo.z}, Vec3{lo.x, hi.y, lo.z}, Vec3{hi.x, hi.y, lo.z}}) {
        const Vec3 p = worldToScreen.MultiplyPoint(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
