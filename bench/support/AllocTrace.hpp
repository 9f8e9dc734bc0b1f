#pragma once
// Where a steady loop allocates: with STOMPOLIS_ALLOC_STACKS set in the environment, each counted
// allocation made while tracing is on writes its call stack to stderr (glibc's backtrace, which writes
// without allocating). Frames of the program itself print as `program(+0xOFFSET)`; turn them into
// lines with `addr2line -f -C -i -e program 0xOFFSET`. A benchmark turns tracing on for its measured
// loop only.

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace bench {

inline std::atomic<bool> tracingAllocations{false};

inline void WriteAllocationStack(const char* kind) {
    static thread_local bool inside = false;
    if (inside || !tracingAllocations.load(std::memory_order_relaxed)) return;
    inside = true;
    void* frames[40];
    const int n = backtrace(frames, 40);
    (void)!write(2, "== allocation: ", 15);
    (void)!write(2, kind, std::strlen(kind));
    (void)!write(2, "\n", 1);
    backtrace_symbols_fd(frames, n, 2);
    inside = false;
}

// Call once the warm-up is over; does nothing unless STOMPOLIS_ALLOC_STACKS is set.
inline void TraceAllocations(bool on) {
    static const bool wanted = std::getenv("STOMPOLIS_ALLOC_STACKS") != nullptr;
    if (!wanted) return;
    if (on) {
        void* warm[2];
        backtrace(warm, 2);  // its first call loads the unwinder, which allocates
    }
    tracingAllocations.store(on, std::memory_order_relaxed);
}

}  // namespace bench
