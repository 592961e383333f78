#pragma once
// Fits the height of its UI rectangle to the safe area; the width keeps its anchors.
#include "fitting/SafeMarginArea.h"

class SafeHeightArea final : public SafeMarginArea {
public:
    TOBBI_COMPONENT(SafeHeightArea)
    SafeHeightArea() : SafeMarginArea(false) {}
    void Fields(engine::FieldVisitor& v) override { MarginFields(v); }
};
