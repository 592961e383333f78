#pragma once
// Counts heap allocations made by the benchmark process (operator new is replaced in main.cpp),
// so that a benchmark can report allocations per frame in its steady state.
#include <atomic>
#include <cstddef>

namespace bench {
extern std::atomic<size_t> g_allocations;
inline size_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace bench
