#pragma once
// A mask: the screen rectangle of its sprite (the sprite's box, not its picture) clips renderers
// whose maskInteraction asks for it. The mask itself is never drawn.
//
// Which renderers a mask acts on:
//   - with useSortingRange, every renderer whose own sorting (layer, order) lies after
//     (backSortingLayer, backSortingOrder) and up to (frontSortingLayer, frontSortingOrder);
//   - otherwise the renderers in its scope: the subtree of the nearest object at or above the mask
//     that has a SortingGroup, else the subtree of the mask's parent (the mask and its siblings),
//     else, for a root mask, its own subtree.
// A renderer that several masks act on is clipped to the box around all of them.
// VisibleInsideMask with no mask acting on it draws nothing; VisibleOutsideMask draws around it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"

namespace engine {

class RendererComponent;
class SceneRenderer;

class SpriteMask final : public Component {
public:
    TOBBI_COMPONENT(SpriteMask)

    std::shared_ptr<Sprite> sprite;
    bool useSortingRange = false;
    std::string frontSortingLayerName = "Default";
    int frontSortingOrder = 0;
    std::string backSortingLayerName = "Default";
    int backSortingOrder = 0;

    int frontSortingLayerID() const { return frontCache_.Resolve(frontSortingLayerName); }
    int backSortingLayerID() const { return backCache_.Resolve(backSortingLayerName); }
    void SetFrontSortingLayerID(int id) { frontSortingLayerName = SortingLayerName(id); }
    void SetBackSortingLayerID(int id) { backSortingLayerName = SortingLayerName(id); }

    // The object whose subtree the mask acts on (without a custom range).
    const SceneObject& ScopeRoot() const;
    // Whether the mask acts on `r`, by the rule above (the renderer's mask interaction aside).
    bool Affects(const RendererComponent& r) const;
    // The sprite's box through `worldToScreen`; nullopt without a sprite.
    std::optional<Rect> ScreenBox(const Mat4& worldToScreen) const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~SpriteMask() override;

private:
    friend class SceneRenderer;
    SortingLayerCache frontCache_, backCache_;
    SceneRenderer* registeredWith_ = nullptr;
};

}  // namespace engine
