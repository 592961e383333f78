/*
 * Each mood method takes one of four state names and passes it to Play, the one place here that
 * uses the animator, so callers pick a mood without knowing the state behind it.
 */
#pragma once
// A memory-box friend: plays its moods by state name and holds the balloon it is given.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class MemoryBoxCharacterScript : public engine::Component {
public:
    TOBBI_COMPONENT(MemoryBoxCharacterScript)

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SpriteRenderer> balloonSR;
    // These are defaults that Fields can replace; each has to name a state the animator has.
    std::string idleAnimConstant = "Idle";
    std::string thinkingAnimConstant = "Thinking";
    std::string happyAnimConstant = "Happy";
    std::string sadAnimConstant = "Sad";

    void Fields(engine::FieldVisitor& v) override;

    void PlayCharacterAnim_Idle() { Play(idleAnimConstant); }
    void PlayCharacterAnim_Thinking() { Play(thinkingAnimConstant); }
    void PlayCharacterAnim_Happy() { Play(happyAnimConstant); }
    void PlayCharacterAnim_Sad() { Play(sadAnimConstant); }
    void SetBalloonSR(const std::shared_ptr<engine::Sprite>& sprite);

private:
    void Play(const std::string& state) {
        // Without an animator the mood is skipped.
        if (animator) animator->Play(state);
    }
};
