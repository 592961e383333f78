/*
 * Draws random numbers within a range, from the current engine's generator or from a process-wide
 * fallback when there is no engine.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: Range(3, 6) gives 3, 4 or 5. An
    // empty range returned above without using up a draw.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gen_);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    if (maxInclusive == minInclusive) return minInclusive;
    // Draw in [0, 1] inclusive of both ends.
    const double u = static_cast<double>(gen_()) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

Random& Random::Shared() {
    static Random fallback;
    return Engine::HasCurrent() ? Engine::Current().random() : fallback;
}

}  // namespace engine
