#pragma once
// Fits its UI rectangle to the screen's safe area (anchors at the area's corners).
#include "engine/content/Fields.h"
#include "fitting/SafeAreaBase.h"

class SafeArea final : public SafeAreaBase {
public:
    TOBBI_COMPONENT(SafeArea)
    engine::ActionList<engine::Rect> OnSafeAreaChanged;
    void Fields(engine::FieldVisitor& v) override;

protected:
    void Apply(const engine::Rect& safe) override;
};
