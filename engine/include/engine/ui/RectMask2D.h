#pragma once
// Clips everything below it to its rectangle (on screen, the rectangle's bounding box): the
// viewport of a scroll view. Touches outside the rectangle miss what it clips.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class RectTransform;

class RectMask2D final : public Component {
public:
    TOBBI_COMPONENT(RectMask2D)

    void OnEnable() override;
    void OnDisable() override;
    ~RectMask2D() override;

private:
    Ref<RectTransform> rect_;
};

}  // namespace engine
