#pragma once
// Replaces the global operator new with one that counts, so a benchmark can report the heap
// allocations of its steady loop. Include from exactly one source file of a benchmark program.

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/support/AllocTrace.hpp"

namespace bench {
inline std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    bench::WriteAllocationStack("new");
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
