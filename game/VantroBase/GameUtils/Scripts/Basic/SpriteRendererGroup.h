#pragma once
// Several sprite renderers handled as one: shown, faded, tinted and sorted together. Reads come
// from the first renderer, writes go to all of them; an empty group reads as hidden and writes
// nowhere.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"

namespace VantroBase::GameUtils::Scripts {

class SpriteRendererGroup : public engine::Component {
public:
    TOBBI_COMPONENT(SpriteRendererGroup)

    std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
    bool populateOnStart = false;
    bool _useSortingGroup = false;
    engine::Ref<engine::SortingGroup> _sortingGroup;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;

    bool Enabled() const;
    void SetRenderersEnabled(bool value);
    float Alpha() const;
    void SetAlpha(float alpha);  // keeps each renderer's own red, green and blue
    engine::Color GetColor() const;
    void SetColor(engine::Color color);
    std::string SortingLayer() const;
    void SetSortingLayer(const std::string& layerName);  // the sorting group too, when there is one
    int SortingOrder() const;
    void SetSortingOrder(int sortingOrder);
    // The highest alpha of the group: what is still visible of it.
    float MaxAlpha() const;
    bool IsEmpty() const;

    // Every sprite renderer on the object and its descendants: its own first, then depth first.
    void PopulateSpriteRenderersWithChildren();
    void FadeOut(float duration);
    void FadeIn(float duration);
    void FadeIn(float duration, float fromAlpha, float toAlpha);
    void DoColor(engine::Color color, float duration);

    // The group on `object`, added and filled from its subtree when it has none.
    static SpriteRendererGroup& Require(engine::SceneObject& object);

private:
    // The renderers still alive, in list order.
    std::vector<engine::SpriteRenderer*> Live() const;
    void FadeTo(float toAlpha, float duration);
};

}  // namespace VantroBase::GameUtils::Scripts
