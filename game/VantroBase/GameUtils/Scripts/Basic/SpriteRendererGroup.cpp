/*
 * Applies one change to a list of sprite renderers, some of which may have been destroyed since
 * the list was filled. Reads and writes go through Live, which drops dead entries, so no other
 * method has to test for them. Fades and tints start a separate tween per renderer that is alive
 * at the time of the call.
 */
#include "VantroBase/GameUtils/Scripts/Basic/SpriteRendererGroup.h"

#include <algorithm>
#include <functional>

#include "engine/anim/Tween.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Fields.h"

namespace VantroBase::GameUtils::Scripts {

void SpriteRendererGroup::Fields(engine::FieldVisitor& v) {
    v("spriteRenderers", spriteRenderers);
    v("populateOnStart", populateOnStart);
}

void SpriteRendererGroup::OnCreate() {
    _sortingGroup = GetComponent<engine::SortingGroup>();
    // Noted once at creation; a sorting group added to the object later is not picked up.
    _useSortingGroup = static_cast<bool>(_sortingGroup);
    if (populateOnStart) PopulateSpriteRenderersWithChildren();
}

// Builds a new list on each call and leaves spriteRenderers itself unpruned. The raw pointers are
// meant for immediate use, not for keeping.
std::vector<engine::SpriteRenderer*> SpriteRendererGroup::Live() const {
    std::vector<engine::SpriteRenderer*> out;
    out.reserve(spriteRenderers.size());
    for (const auto& r : spriteRenderers)
        if (r) out.push_back(r.get());
    return out;
}

bool SpriteRendererGroup::IsEmpty() const { return Live().empty(); }

bool SpriteRendererGroup::Enabled() const {
    const auto live = Live();
    return !live.empty() && live.front()->enabled();
}

void SpriteRendererGroup::SetRenderersEnabled(bool value) {
    for (auto* r : Live()) r->SetEnabled(value);
}

// Looks at the first live renderer alone: alphas 0 and 0.4 give 0 here, while MaxAlpha gives 0.4.
float SpriteRendererGroup::Alpha() const {
    const auto live = Live();
    return live.empty() ? 0.0f : live.front()->color.a;
}

void SpriteRendererGroup::SetAlpha(float alpha) {
    for (auto* r : Live()) r->color.a = alpha;
}

float SpriteRendererGroup::MaxAlpha() const {
    float a = 0;
    for (auto* r : Live()) a = std::max(a, r->color.a);
    return a;
}

// An empty group reads as white here, although Alpha reports 0 for it.
engine::Color SpriteRendererGroup::GetColor() const {
    const auto live = Live();
    return live.empty() ? engine::Color::White() : live.front()->color;
}

// Overwrites alpha along with the tint; SetAlpha is the one that leaves the tint alone.
void SpriteRendererGroup::SetColor(engine::Color color) {
    for (auto* r : Live()) r->color = color;
}

// The empty string stands for a group with no live renderer; ForcepsHoverAction::LowerHeld relies
// on that to skip the restore.
std::string SpriteRendererGroup::SortingLayer() const {
    const auto live = Live();
    return live.empty() ? std::string{} : live.front()->sortingLayerName;
}

void SpriteRendererGroup::SetSortingLayer(const std::string& layerName) {
    for (auto* r : Live()) r->sortingLayerName = layerName;
    if (_useSortingGroup && _sortingGroup) _sortingGroup->sortingLayerName = layerName;
}

int SpriteRendererGroup::SortingOrder() const {
    const auto live = Live();
    return live.empty() ? 0 : live.front()->sortingOrder;
}

void SpriteRendererGroup::SetSortingOrder(int sortingOrder) {
    for (auto* r : Live()) r->sortingOrder = sortingOrder;
}

// Replaces the list, so entries set by hand are lost.
void SpriteRendererGroup::PopulateSpriteRenderersWithChildren() {
    std::vector<engine::SpriteRenderer*> found;
    gameObject().GetComponentsInChildren<engine::SpriteRenderer>(found, true);
    spriteRenderers.assign(found.begin(), found.end());
}

void SpriteRendererGroup::FadeTo(float toAlpha, float duration) {
    for (auto* r : Live()) {
        // The tween can outlive the renderer, so both callbacks go through a Ref and do nothing
        // useful but no harm once it is empty.
        engine::Ref<engine::SpriteRenderer> ref(r);
        engine::DoFadeColor([ref] { return ref ? ref->color : engine::Color{}; },
                            [ref](engine::Color c) {
                                if (ref) ref->color = c;
                            },
                            toAlpha, duration)
            .SetTarget(&r->gameObject());
    }
}

void SpriteRendererGroup::FadeOut(float duration) { FadeTo(0, duration); }
void SpriteRendererGroup::FadeIn(float duration) { FadeTo(1, duration); }

void SpriteRendererGroup::FadeIn(float duration, float fromAlpha, float toAlpha) {
    // Set first so that the fade starts from fromAlpha and not from whatever alpha each renderer
    // had.
    SetAlpha(fromAlpha);
    FadeTo(toAlpha, duration);
}

void SpriteRendererGroup::DoColor(engine::Color color, float duration) {
    for (auto* r : Live()) {
        engine::Ref<engine::SpriteRenderer> ref(r);
        engine::DoColor([ref] { return ref ? ref->color : engine::Color{}; },
                        [ref](engine::Color c) {
                            if (ref) ref->color = c;
                        },
                        color, duration)
            .SetTarget(&r->gameObject());
    }
}

SpriteRendererGroup& SpriteRendererGroup::Require(engine::SceneObject& object) {
    if (auto* g = object.GetComponent<SpriteRendererGroup>()) return *g;
    // A new group has populateOnStart false, so it must be filled by hand. A group that already
    // exists is returned as it is, without a refill.
    auto* g = object.AddComponent<SpriteRendererGroup>();
    g->PopulateSpriteRenderersWithChildren();
    return *g;
}

TOBBI_REGISTER_COMPONENT(SpriteRendererGroup);

}  // namespace VantroBase::GameUtils::Scripts
