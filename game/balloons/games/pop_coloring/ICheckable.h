#pragma once
// What a splash balloon looks for under itself: something with a name (a colouring target's
// holds "Coloring") and a placement.
#include <string>

#include "engine/core/Object.h"

class ICheckable {
public:
    virtual ~ICheckable() = default;
    virtual std::string GetGameobjectName() const = 0;
    virtual engine::Transform& GetTransform() const = 0;
};
