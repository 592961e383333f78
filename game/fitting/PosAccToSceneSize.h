#pragma once
// On its first frame puts an object at the play field's edge plus an offset, on x and/or y.
#include "engine/core/Object.h"

class PosAccToSceneSize final : public engine::Component {
public:
    TOBBI_COMPONENT(PosAccToSceneSize)

    bool isYPos = false;
    float yOffset = 0;
    bool isXPos = false;
    float xOffset = 0;

    void Fields(engine::FieldVisitor& v) override;
    void OnStart() override;
};
