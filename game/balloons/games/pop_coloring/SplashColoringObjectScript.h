#pragma once
// Marks a picture's collider as the target splash balloons colour.
#include <string>

#include "balloons/games/pop_coloring/ICheckable.h"
#include "engine/core/Object.h"

class SplashColoringObjectScript : public engine::Component, public ICheckable {
public:
    TOBBI_COMPONENT(SplashColoringObjectScript)

    std::string GetGameobjectName() const override { return gameObject().name; }
    engine::Transform& GetTransform() const override { return transform(); }
};
