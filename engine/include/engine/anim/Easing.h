#pragma once
// Easing curves: how a tween's progress (0..1 in time) maps to progress in value.
namespace engine {

enum class Ease {
    Unset,  // the library default, OutQuad
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,  // overshoot 1.70158
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic, InOutElastic,
};

// The eased progress at `t`, clamped to [0, 1]. Exactly 0 at t = 0 and exactly 1 at t = 1; Back and
// Elastic curves leave [0, 1] in between.
float Evaluate(Ease ease, float t);

}  // namespace engine
