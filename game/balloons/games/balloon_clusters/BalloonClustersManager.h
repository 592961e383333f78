#pragma once
// The balloon clusters game: the cluster spawner and the clusters do the playing; this only starts
// the game's music when the game template is created.
#include "engine/core/Object.h"

class BalloonClustersManager : public engine::Component {
public:
    TOBBI_COMPONENT(BalloonClustersManager)

    void OnCreate() override;
};
