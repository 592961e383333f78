#pragma once
// A themed balloon's touch: the balloon that carries the board's picture pops with the right-answer
// voice and a happy face; any other one shakes, stays and rising on, with the wrong-answer voice and
// a sad face. A child can touch a wrong one as often as it likes.
#include <memory>

#include "balloons/core/BalloonDataSetter.h"
#include "balloons/core/BalloonTapHandler.h"
#include "engine/anim/Tween.h"
#include "engine/render/Sprite.h"

class ThemedBalloonTapHandler : public BalloonTapHandler {
    static constexpr float SHAKE_ELASTICITY = 5;
    static constexpr int SHAKE_VIBRATO = 10;
    static constexpr float SHAKE_TIME = 0.5f;
public:
    TOBBI_COMPONENT(ThemedBalloonTapHandler)

    engine::Color balloonColor{1, 1, 1, 1};
    std::shared_ptr<engine::Sprite> balloonSprite;
    std::shared_ptr<engine::Sprite> separateBalloonSprite;
    engine::Ref<BalloonDataSetter> balloonDataSetter;
    float wrongShakeZval = 15;

    void Fields(engine::FieldVisitor& v) override;
    void OnCreate() override;
    void OnPointerDown(engine::SceneObject* selected, engine::Vec3 position) override;

private:
    engine::Tween _shake;
};
