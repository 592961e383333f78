/*
 * Turns a press and release of button 0 into one of four swipe events. The press stores place and
 * time, and the release hands the difference to Classify, which either rejects it or picks the
 * direction to raise.
 */
#include "VantroBase/GameUtils/Scripts/Basic/SwipeDetection.h"

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace VantroBase::GameUtils::Scripts::Basic {

void SwipeDetection::Fields(engine::FieldVisitor& v) {
    v("upSwipeEvent", upSwipeEvent);
    v("downSwipeEvent", downSwipeEvent);
    v("leftSwipeEvent", leftSwipeEvent);
    v("rightSwipeEvent", rightSwipeEvent);
}

bool SwipeDetection::Classify(engine::Vec2 from, engine::Vec2 to, float duration, Direction& out) {
    const engine::Vec2 d = to - from;
    // Both limits are strict, so a swipe exactly at a minimum is rejected; out is then left unset.
    if (!(d.Length() > MinDistanceForSwipe) || !(duration > MinDurationForSwipe)) return false;
    // The longer axis wins and a tie counts as vertical: a move of (3, -3) that passes the limits
    // is Down.
    if (std::fabs(d.x) > std::fabs(d.y))
        out = d.x > 0 ? Direction::Right : Direction::Left;
    else
        out = d.y > 0 ? Direction::Up : Direction::Down;
    return true;
}

void SwipeDetection::OnUpdate() {
    const engine::InputSystem& input = engine::Input();
    const float now = static_cast<float>(engine().time().time);
    // The press is handled before the release, so when both fall in one update the swipe is
    // measured from its own press.
    if (input.GetMouseButtonDown(0)) {
        _fingerDownPosition = input.MousePosition();
        _fingerDownTime = now;
    }
    if (!input.GetMouseButtonUp(0)) return;
    _fingerUpPosition = input.MousePosition();
    Direction d{};
    if (!Classify(_fingerDownPosition, _fingerUpPosition, now - _fingerDownTime, d)) return;
    switch (d) {
        case Direction::Up: upSwipeEvent.Invoke(); break;
        case Direction::Down: downSwipeEvent.Invoke(); break;
        case Direction::Left: leftSwipeEvent.Invoke(); break;
        case Direction::Right: rightSwipeEvent.Invoke(); break;
    }
}

TOBBI_REGISTER_COMPONENT(SwipeDetection);

}  // namespace VantroBase::GameUtils::Scripts::Basic
