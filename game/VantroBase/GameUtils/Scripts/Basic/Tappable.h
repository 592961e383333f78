#pragma once
// A short-tap target. A press followed within 0.2 s by its release, or by a click on the same
// object, raises `onTap` once for that press; nothing is raised while `isTappable` is off, so a
// game switches it off when the target is done with.
#include "VantroBase/GameUtils/Scripts/Basic/Entity.h"
#include "engine/content/Fields.h"
#include "engine/input/PointerEvents.h"

namespace VantroBase::GameUtils::Scripts {

class Tappable : public Entity,
                 public engine::PointerDownListener,
                 public engine::PointerUpListener,
                 public engine::PointerClickListener {
public:
    TOBBI_COMPONENT(Tappable)

    static constexpr float kQuickTapSeconds = 0.2f;

    engine::ActionList<> onTap;
    float _pointerDownTime = 0;
    bool isTappable = true;

    void Fields(engine::FieldVisitor& v) override;
    void RuntimeState(engine::StateWriter& w) const override;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;

    int TapCount() const { return _taps; }

private:
    void Tap();
    bool _pressOpen = false;  // a press that has not raised its tap yet
    int _taps = 0;
};

}  // namespace VantroBase::GameUtils::Scripts
