#pragma once
// Sorts the renderers of an object and all its descendants as one: the whole subtree is drawn at
// the group's layer and order, and inside it each renderer sorts by its own layer and order. A
// balloon's body, string and picture thus go in front of or behind another balloon together.
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/SortingLayers.h"

namespace engine {

class SceneRenderer;

class SortingGroup final : public Component {
public:
    TOBBI_COMPONENT(SortingGroup)

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    int sortingLayerID() const { return layerCache_.Resolve(sortingLayerName); }
    void SetSortingLayerID(int id) { sortingLayerName = SortingLayerName(id); }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~SortingGroup() override;

private:
    friend class SceneRenderer;
    SortingLayerCache layerCache_;
    SceneRenderer* registeredWith_ = nullptr;
    uint32_t seq_ = 0;
};

}  // namespace engine
