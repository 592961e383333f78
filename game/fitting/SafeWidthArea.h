#pragma once
// Fits the width of its UI rectangle to the safe area; the height keeps its anchors.
#include "fitting/SafeMarginArea.h"

class SafeWidthArea final : public SafeMarginArea {
public:
    TOBBI_COMPONENT(SafeWidthArea)
    SafeWidthArea() : SafeMarginArea(true) {}
    void Fields(engine::FieldVisitor& v) override { MarginFields(v); }
};
