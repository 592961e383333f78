/*
 * Keeps named callbacks in a function-local static list, built on first use so registration works
 * during static initialisation, and runs the non-empty ones in registration order.
 */
#include "engine/core/StaticState.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {
std::vector<std::pair<std::string, std::function<void()>>>& Resets() {
    static std::vector<std::pair<std::string, std::function<void()>>> r;
    return r;
}
}  // namespace

int RegisterStaticReset(const char* name, std::function<void()> reset) {
    Resets().emplace_back(name, std::move(reset));
    return static_cast<int>(Resets().size());
}

void ResetAllStatics() {
    for (auto& [name, fn] : Resets())
        if (fn) fn();
}

}  // namespace engine
