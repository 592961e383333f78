#pragma once
// One memory box: it opens, closes and rests by the manager's state names, holds the balloon shown
// inside it (and the one the friend holds when it is won), and tells the manager when it is clicked.
#include <memory>

#include "balloons/core/PointerClickHandler.h"
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

class BoxScript : public PointerClickHandler {
public:
    TOBBI_COMPONENT(BoxScript)

    engine::Ref<engine::Animator> myAnimator;
    engine::Ref<engine::SpriteRenderer> insideBalloon;
    std::shared_ptr<engine::Sprite> separateBalloon;
    bool canClick = false;
    float wrongShakeZval = 10;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;
    void OnEnable() override;
    void OnDisable() override;

    void SetCanClick(bool value) { canClick = value; }
    bool GetCanClick() const { return canClick; }
    void PlayBoxOpenAnimation();
    void PlayBoxCloseAnimation();
    void PlayBoxIdleAnimation();
    void SetInsideBallon(const std::shared_ptr<engine::Sprite>& sprite);
    void SetSeparateBallon(const std::shared_ptr<engine::Sprite>& sprite) { separateBalloon = sprite; }
    std::shared_ptr<engine::Sprite> GetInsideBalloon() const;
    std::shared_ptr<engine::Sprite> GetSeparateBalloon() const { return separateBalloon; }
    // The wrong box: a sad friend, a shake, the lid shut, and every box free again 1.5 s after the click.
    engine::Routine WrongMethod();

private:
    void OnBoxClick(engine::SceneObject* selected);
    void Play(const std::string& state);
    int _clickToken = 0;
};
