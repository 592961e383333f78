#pragma once
// The free end of a released balloon's string. When it rises past the top of the play field the
// next picture comes in (unless the balloon's pop already asked for it); two units higher the old
// picture, balloon and all, is removed. It watches heights rather than waiting for contacts, so it
// stays on the job after the first reaction.
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class TraceBalloonTapHandler;

class RopeEndTraceBalloon : public engine::Component {
public:
    TOBBI_COMPONENT(RopeEndTraceBalloon)

    engine::Ref<TraceBalloonTapHandler> traceBalloonTapHandlerScript;
    // World heights: the detector at the top of the play field, the destroyer two units above it.
    float detectorY = 5.76f;
    float destroyerY = 7.76f;
    bool detectorDone = false;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnLateUpdate() override;

private:
    float EndHeight() const;
};
