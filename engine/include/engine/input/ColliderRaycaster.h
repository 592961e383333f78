#pragma once
// Pointer events on the world: what lies under a touch, cast from the main camera onto 2D colliders.
// Sits behind every UI canvas.
#include "engine/core/Engine.h"
#include "engine/input/PointerEvents.h"

namespace engine {

class ColliderRaycaster : public EngineModule, public PointerRaycaster {
public:
    explicit ColliderRaycaster(Engine& engine);
    ~ColliderRaycaster() override;
    void Raycast(Vec2 screen, std::vector<RaycastResult>& out) override;
};

}  // namespace engine
