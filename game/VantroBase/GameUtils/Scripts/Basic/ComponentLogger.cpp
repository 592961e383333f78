/*
 * Offers Log to event wiring as a named method with one string, and passes the text unchanged to
 * the engine's info log.
 */
#include "VantroBase/GameUtils/Scripts/Basic/ComponentLogger.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace VantroBase::GameUtils::Scripts {

void ComponentLogger::Fields(engine::FieldVisitor& v) {
    v.Method("Log", [this](std::string message) { Log(message); });
}

void ComponentLogger::Log(const std::string& message) { engine::log::Info(message); }

TOBBI_REGISTER_COMPONENT(ComponentLogger);

}  // namespace VantroBase::GameUtils::Scripts
