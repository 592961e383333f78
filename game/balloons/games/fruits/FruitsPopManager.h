#pragma once
// The fruit balloons game: the shared spawner and the balloons do the playing; this only starts the
// game's music when the game template is created.
#include "engine/core/Object.h"

class FruitsPopManager : public engine::Component {
public:
    TOBBI_COMPONENT(FruitsPopManager)

    void OnCreate() override;
};
