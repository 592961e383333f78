#pragma once
// A balloon of a food cluster: as the cluster balloon, and the frog looks up at every pop.
#include "balloons/clusters/MultiBalloonTapHandler.h"

class FeedBalloonTapHandler : public MultiBalloonTapHandler {
public:
    TOBBI_COMPONENT(FeedBalloonTapHandler)

    using MultiBalloonTapHandler::OnPointerClick;
    void OnPointerClick(engine::SceneObject* selected, engine::Vec3 position) override;
};
