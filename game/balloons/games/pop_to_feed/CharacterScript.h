#pragma once
// The frog: where its mouth is, and its faces (idle, looking up, eating, sad) as animation states.
#include <cstdint>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

class CharacterScript : public engine::Component {
public:
    TOBBI_COMPONENT(CharacterScript)

    enum class FrogAnimations : int32_t { idle = 0, LookUp = 1, Eat = 2, Sad = 3 };

    engine::Ref<engine::SceneObject> characterMouthPos;
    engine::Ref<engine::Animator> animator;
    std::string frogIdleAnimConstant = "Idle";
    std::string frogLookUpAnimConstant = "LookUp";
    std::string frogEatAnimConstant = "Eat";
    std::string frogSadAnimConstant = "Sad";

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;

    // The mouth's world x and y (the frog's own when no mouth is set).
    engine::Vec2 GetMouthPos() const;
    // Plays the state the matching field names; other values do nothing.
    void PlayAnimation(FrogAnimations animation);
    // The state last asked for ("" before any).
    const std::string& LastPlayed() const { return _lastPlayed; }

private:
    std::string _lastPlayed;
};
