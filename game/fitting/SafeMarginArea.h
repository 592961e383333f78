#pragma once
// A panel fitted to the safe area along one axis only, which reports the bottom margin (the safe
// area's y) every frame to whoever listens.
#include "engine/content/Fields.h"
#include "fitting/SafeAreaBase.h"

class SafeMarginArea : public SafeAreaBase {
public:
    float _bottomMargin = 0;
    engine::ActionList<float> OnBottomMarginChanged;
    void OnCreate() override;
    void OnUpdate() override;

protected:
    explicit SafeMarginArea(bool fitsWidth) : fitsWidth_(fitsWidth) {}
    void MarginFields(engine::FieldVisitor& v);
    void Apply(const engine::Rect& safe) override;

private:
    void ReportMargin();
    bool fitsWidth_;
};
