/*
 * Holds an animator and the names of its two states, which are fields so that a wave with
 * differently named states needs no code change.
 */
#pragma once
// One wave of the pond: still, or rippling.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class WaveScript : public engine::Component {
public:
    TOBBI_COMPONENT(WaveScript)

    engine::Ref<engine::Animator> myAnimator;
    std::string idleAnimConstant = "Idle";
    std::string waveAnimConstant = "Wave";

    void Fields(engine::FieldVisitor& v) override;

    void PlayIdleANim();
    void PlayWaveAnim();
};
