/*
 * Filters and prefixes the app services' messages before handing them to the engine log.
 */
#include "app/Log.h"

#include "app/PluginManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace {
bool Enabled() {
    // A set override decides alone, and the facade is not consulted, so logging can be on without
    // one.
    if (Log::IsEnabled) return Log::IsEnabled();
    return PluginManager::Instance && PluginManager::Instance->showLog;
}

void Write(std::string_view msg) {
    // Tested before the text is joined, so a disabled log builds no string.
    if (!Enabled()) return;
    // Errors go out at the same level as ordinary lines.
    engine::log::Info(std::string("Plugin Manager: ").append(msg));
}
}  // namespace

void Log::Print(std::string_view msg) { Write(msg); }
void Log::PrintError(std::string_view msg) { Write(msg); }

TOBBI_STATIC_RESET(Log, [] { Log::IsEnabled = nullptr; });
