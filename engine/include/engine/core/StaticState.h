#pragma once
// Process-wide state (static instances, flags) registers how to return to its initial values, so
// that every test starts from a fresh process state.
#include <functional>

namespace engine {

// Returns a dummy value so it can run from a namespace-scope initialiser.
int RegisterStaticReset(const char* name, std::function<void()> reset);
// Calls every registered reset, in registration order.
void ResetAllStatics();

}  // namespace engine

#define TOBBI_STATIC_RESET_CAT2(a, b) a##b
#define TOBBI_STATIC_RESET_CAT(a, b) TOBBI_STATIC_RESET_CAT2(a, b)
#define TOBBI_STATIC_RESET(Name, fn) \
    static const int TOBBI_STATIC_RESET_CAT(tobbi_static_reset_, __COUNTER__) = ::engine::RegisterStaticReset(#Name, fn)
