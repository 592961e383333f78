#include "app/Log.h"

#include <string>

#include "engine/Log.h"
#include "engine/StaticState.h"

namespace {
void Write(std::string_view msg) {
    if (!Log::IsEnabled || !Log::IsEnabled()) return;
    // Errors go out at the same level as ordinary lines.
    engine::log::Info(std::string("Plugin Manager: ").append(msg));
}
}  // namespace

void Log::Print(std::string_view msg) { Write(msg); }
void Log::PrintError(std::string_view msg) { Write(msg); }

TOBBI_STATIC_RESET(Log, [] { Log::IsEnabled = nullptr; });
