#pragma once
// A zone the dart's tip flies through: on its way there the dart has passed the balloons, so the
// grid is asked whether it needs filling again.
#include "engine/core/Object.h"
#include "engine/physics/PhysicsCallbacks2D.h"

class RespawnTriggerScript : public engine::Component, public engine::PhysicsCallbacks2D {
public:
    TOBBI_COMPONENT(RespawnTriggerScript)

    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
