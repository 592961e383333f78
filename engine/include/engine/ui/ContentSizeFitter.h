#pragma once
// Sizes its own rectangle to what its content needs (a layout group's children, a text's
// extent), so a scroll view's content grows with its items.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class RectTransform;

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter final : public Component {
public:
    TOBBI_COMPONENT(ContentSizeFitter)

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // For the layout pass: sizes the rectangle on one axis (0: width, 1: height).
    void Fit(int axis);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~ContentSizeFitter() override;

private:
    Ref<RectTransform> rect_;
};

}  // namespace engine
