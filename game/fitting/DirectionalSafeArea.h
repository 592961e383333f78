#pragma once
// Grows a bar by the safe area's inset on one side, so its content clears a notch or system bar
// while the bar itself still reaches the screen's edge. The inset is turned into canvas units
// with the canvas's own scale factor.
#include "fitting/SafeAreaBase.h"

class DirectionalSafeArea final : public SafeAreaBase {
public:
    TOBBI_COMPONENT(DirectionalSafeArea)
    enum class Type { Top = 0, Bottom = 1, Left = 2, Right = 3 };

    Type type = Type::Top;
    float _offset = 1;  // screen pixels per canvas unit, taken when created
    engine::Vec2 _orginalPanelSize{};

    void Fields(engine::FieldVisitor& v) override;

protected:
    bool TakePanel() override;
    void Apply(const engine::Rect& safe) override;
};
