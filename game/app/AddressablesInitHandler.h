#pragma once
// Initialises the static catalogue module on its first frame, for scenes that need it before
// anything else asks.
#include "engine/core/Object.h"

class AddressablesInitHandler : public engine::Component {
public:
    TOBBI_COMPONENT(AddressablesInitHandler)

    void OnStart() override;
};
