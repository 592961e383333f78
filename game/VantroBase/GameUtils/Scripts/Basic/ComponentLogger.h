#pragma once
// Writes a line to the log; templates wire events to it to see them fire.
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"

namespace VantroBase::GameUtils::Scripts {

class ComponentLogger : public engine::Component {
public:
    TOBBI_COMPONENT(ComponentLogger)

    void Fields(engine::FieldVisitor& v) override;
    void Log(const std::string& message);
};

}  // namespace VantroBase::GameUtils::Scripts
