#pragma once
// An on/off control: a tap flips it. `graphic` shows while it is on, `offGraphic` while it is off.
#include "engine/ui/UiPressable.h"

namespace engine {

class Image;

class Toggle final : public UiPressable {
public:
    TOBBI_COMPONENT(Toggle)

    bool isOn = true;
    Ref<Image> graphic;
    Ref<Image> offGraphic;
    ActionList<bool> onValueChanged;

    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnUpdate() override;

protected:
    void Tapped() override { SetIsOn(!isOn); }

private:
    void ShowState();
};

}  // namespace engine
