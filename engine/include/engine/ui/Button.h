#pragma once
// A control that runs its callbacks when tapped.
#include "engine/ui/UiPressable.h"

namespace engine {

class Button final : public UiPressable {
public:
    TOBBI_COMPONENT(Button)

    ActionList<> onClick;

    // What a tap does, for code and scripts.
    void Press();

    void Fields(FieldVisitor& v) override;

protected:
    void Tapped() override { Press(); }
};

}  // namespace engine
