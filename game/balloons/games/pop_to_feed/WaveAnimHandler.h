#pragma once
// The pond's row of waves: when the game is revealed they start rippling one after another, left to
// right, so the water seems to flow.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class WaveAnimHandler : public engine::Component {
public:
    TOBBI_COMPONENT(WaveAnimHandler)

    static constexpr float WAVE_STAGGER = 0.08f;

    void OnEnable() override;
    void OnDisable() override;

    engine::Routine CoPlayWaves();

private:
    int _revealToken = 0;
};
