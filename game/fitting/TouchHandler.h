#pragma once
// A marker some templates carry; it does nothing itself.
#include "engine/core/Object.h"

class TouchHandler final : public engine::Component {
public:
    TOBBI_COMPONENT(TouchHandler)
};
