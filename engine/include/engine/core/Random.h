#pragma once
// The engine's one random source. Seeded once per run (`--seed N`), so a run can be replayed.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 12345) : gen_(seed) {}
    void Seed(uint32_t seed) { gen_.seed(seed); }

    // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }
    std::mt19937& Generator() { return gen_; }

    // The engine-wide source: the current engine's, or a process fallback before any engine exists.
    static Random& Shared();

private:
    std::mt19937 gen_;
};

}  // namespace engine
