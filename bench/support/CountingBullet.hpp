#pragma once
// Counts Bullet's own heap allocations, which go through btAlignedAlloc rather than operator new, so a
// benchmark can show that its steady loop leaves the physics library's memory alone too. Include from
// exactly one source file of a benchmark program; the counting starts before main.

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>

#include "bench/support/AllocTrace.hpp"

namespace bench {
inline std::atomic<long> bulletAllocations{0};

inline void* CountingBulletAlloc(size_t n) {
    bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    WriteAllocationStack("btAlignedAlloc");
    return std::malloc(n);
}
inline void CountingBulletFree(void* p) { std::free(p); }

// Set while the program's statics are made, before any Bullet object exists.
inline const bool bulletCounting = (btAlignedAllocSetCustom(CountingBulletAlloc, CountingBulletFree), true);
}  // namespace bench
