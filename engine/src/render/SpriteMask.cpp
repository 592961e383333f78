/*
 * Decides which renderers a sprite-shaped mask applies to and which part of the screen it spans.
 * The mask is registered with the scene renderer on enable. Affects then judges a renderer by its
 * sorting key or by its place in the hierarchy, and ScreenBox gives the box around the transformed
 * sprite.
 */
#include "engine/render/SpriteMask.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/content/Fields.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SortingGroup.h"

namespace engine {

TOBBI_REGISTER_COMPONENT(SpriteMask);

void SpriteMask::Fields(FieldVisitor& v) {
    v("sprite", sprite);
    v("useSortingRange", useSortingRange);
    v("frontSortingLayerName", frontSortingLayerName);
    v("frontSortingOrder", frontSortingOrder);
    v("backSortingLayerName", backSortingLayerName);
    v("backSortingOrder", backSortingOrder);
}

void SpriteMask::OnEnable() { engine().Module<SceneRenderer>().Register(*this); }
void SpriteMask::OnDisable() {
    if (registeredWith_) registeredWith_->Unregister(*this);
}
SpriteMask::~SpriteMask() {
    if (registeredWith_) registeredWith_->Unregister(*this);
}

// Takes the nearest object, starting with this one, that has an active sorting group. Without one
// it is the parent, which brings in the mask's siblings, or the object itself at the top of the
// scene.
const SceneObject& SpriteMask::ScopeRoot() const {
    for (const SceneObject* o = &gameObject(); o; o = o->parentObject())
        if (const SortingGroup* g = o->GetComponent<SortingGroup>(); g && g->isActiveAndEnabled()) return *o;
    const SceneObject* parent = gameObject().parentObject();
    return parent ? *parent : gameObject();
}

bool SpriteMask::Affects(const RendererComponent& r) const {
    if (useSortingRange) {
        const SortKey key{r.sortingLayerID(), r.sortingOrder};
        const SortKey back{backSortingLayerID(), backSortingOrder};
        const SortKey front{frontSortingLayerID(), frontSortingOrder};
        // The back end is excluded and the front end included: on one layer with back 0 and front
        // 5, orders 1 to 5 are affected and 0 is not.
        return back < key && key <= front;
    }
    return r.transform().IsChildOf(&ScopeRoot().transform());
}

std::optional<Rect> SpriteMask::ScreenBox(const Mat4& worldToScreen) const {
    if (!sprite || sprite->rect.Empty()) return std::nullopt;
    const Rect b = sprite->LocalBounds();
    const Mat4 toScreen = worldToScreen * transform().localToWorld();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // A rotated sprite can have its extremes at any corner, so all four are transformed.
    for (const Vec2 c : {Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y}, Vec2{b.x, b.y + b.h}, Vec2{b.x + b.w, b.y + b.h}}) {
        const Vec3 p = toScreen.MultiplyPoint(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
