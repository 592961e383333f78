#pragma once
// Tells a swipe of the primary finger: long enough (over a pixel) and slow enough to be meant (over
// a tenth of a second), in the direction it moved most.
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace VantroBase::GameUtils::Scripts::Basic {

enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };

class SwipeDetection : public engine::Component {
public:
    TOBBI_COMPONENT(SwipeDetection)

    static constexpr float MinDistanceForSwipe = 1.0f;
    static constexpr float MinDurationForSwipe = 0.1f;

    engine::Vec2 _fingerDownPosition{};
    engine::Vec2 _fingerUpPosition{};
    float _fingerDownTime = 0;
    engine::ActionList<> upSwipeEvent, downSwipeEvent, leftSwipeEvent, rightSwipeEvent;

    void Fields(engine::FieldVisitor& v) override;
    void OnUpdate() override;

    // The swipe from the press to the release over `duration` seconds, if it is one.
    static bool Classify(engine::Vec2 from, engine::Vec2 to, float duration, Direction& out);
};

}  // namespace VantroBase::GameUtils::Scripts::Basic
