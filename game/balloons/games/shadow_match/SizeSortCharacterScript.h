#pragma once
// A friend on the shadow-match shelf who holds balloons: it waits (idle), takes the balloons a child
// brings it, and at the end of a set floats away on them.
#include <string>
#include <vector>

#include "balloons/core/BalloonEffectDirection.h"
#include "balloons/core/BalloonMainMovement.h"
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"

class SizeSortCharacterScript : public engine::Component {
public:
    TOBBI_COMPONENT(SizeSortCharacterScript)

    engine::Ref<engine::Animator> animator;
    std::string idleAnimConstant = "Idle";
    std::string takingBalloonAnimConstant = "TakeBalloon";
    std::string exitAnimConstant = "Exit";
    std::vector<engine::Ref<engine::SpriteRenderer>> balloonSRArray;
    bool isSpecialSR = false;
    engine::Ref<engine::SpriteRenderer> specialSR;
    bool isBalloonEffect = false;
    engine::Ref<BalloonMainMovement> balloonMainMovementScript;
    engine::Ref<BalloonEffectDirection> balloonEffectDirectionScript;

    void Fields(engine::FieldVisitor& v) override;

    void Play_IdleAnim() { Play(idleAnimConstant); }
    void Play_TakeBalloonAnim() { Play(takingBalloonAnimConstant); }
    // The exit animation and, with balloons that move, the lift-off: the balloons carry it away.
    void Play_ExitAnim();
    // A smaller friend rises faster: both its travel and its sway speed are multiplied.
    void BalloonSpeedModifier(float _speedMultiplier);
    const std::vector<engine::Ref<engine::SpriteRenderer>>& GetBalloonSRArray() const { return balloonSRArray; }
    engine::SpriteRenderer* GetSpecialSR() const { return specialSR.get(); }

private:
    void Play(const std::string& state);
};
