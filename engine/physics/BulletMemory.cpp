#include "engine/physics/BulletMemory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

namespace engine::bullet_memory {

namespace {

// Every block starts with this header, so a free knows its class; it keeps the payload 16-aligned.
struct alignas(16) Header {
    uint32_t cls;
};
constexpr uint32_t MIN_SHIFT = 5;   // 32 bytes
constexpr uint32_t MAX_SHIFT = 16;  // 64 KiB
constexpr uint32_t DIRECT = 0xffffffffu;
constexpr int64_t SPARE_BYTES = int64_t{64} << 10;  // the least a class keeps ahead
constexpr int64_t RESERVE_BYTES_PER_CLASS = int64_t{1} << 20;

struct FreeNode {
    FreeNode* next;
};

struct Pool {
    std::mutex mutex;  // Bullet runs on the game's thread; a tool may still step a world elsewhere
    FreeNode* lists[MAX_SHIFT + 1] = {};
    int64_t free[MAX_SHIFT + 1] = {};   // blocks in each list
    int64_t inUse[MAX_SHIFT + 1] = {};  // blocks of each class handed out and not yet freed
    int64_t peak[MAX_SHIFT + 1] = {};   // the most of each class ever out at once
};

Pool& ThePool() {
    static Pool* pool = new Pool;  // never destroyed: Bullet may free blocks while statics go
    return *pool;
}

std::atomic<int64_t> requests{0};
std::atomic<int64_t> heapAllocations{0};
std::atomic<void (*)()> heapObserver{nullptr};

void* FromHeap(size_t bytes) {
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (auto* observe = heapObserver.load(std::memory_order_relaxed)) observe();
    void* p = std::malloc(bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* Allocate(size_t size) {
    requests.fetch_add(1, std::memory_order_relaxed);
    const size_t total = size + sizeof(Header);
    uint32_t shift = MIN_SHIFT;
    while (shift <= MAX_SHIFT && (size_t{1} << shift) < total) ++shift;
    Header* h = nullptr;
    if (shift > MAX_SHIFT) {
        h = static_cast<Header*>(FromHeap(total));
        h->cls = DIRECT;
        return h + 1;
    }
    Pool& pool = ThePool();
    {
        std::lock_guard lock(pool.mutex);
        if (FreeNode* n = pool.lists[shift]) {
            pool.lists[shift] = n->next;
            pool.free[shift] -= 1;
            h = reinterpret_cast<Header*>(n);
        }
        pool.inUse[shift] += 1;
        if (pool.inUse[shift] > pool.peak[shift]) pool.peak[shift] = pool.inUse[shift];
    }
    if (h == nullptr) h = static_cast<Header*>(FromHeap(size_t{1} << shift));
    h->cls = shift;
    return h + 1;
}

void Free(void* p) {
    if (p == nullptr) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->cls == DIRECT) {
        std::free(h);
        return;
    }
    const uint32_t shift = h->cls;
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    auto* n = reinterpret_cast<FreeNode*>(h);
    n->next = pool.lists[shift];
    pool.lists[shift] = n;
    pool.free[shift] += 1;
    pool.inUse[shift] -= 1;
}

// Before main, so that no Bullet block is ever made by one allocator and freed by the other.
const bool installed = (btAlignedAllocSetCustom(Allocate, Free), true);

}  // namespace

Counts Get() {
    (void)installed;
    return {requests.load(std::memory_order_relaxed), heapAllocations.load(std::memory_order_relaxed)};
}

void Reserve() {
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    for (uint32_t shift = MIN_SHIFT; shift <= MAX_SHIFT; ++shift) {
        const int64_t bytes = int64_t{1} << shift;
        // Half the class's peak again, and at least 64 KiB of blocks of every class even before it is
        // used (a wave brings hundreds of new pairs, each with a child list; the solver's arrays double
        // when more contacts touch at once); no class keeps more than 1 MiB ahead.
        int64_t want = std::max(pool.peak[shift] / 2, SPARE_BYTES / bytes);
        want = std::min(want, RESERVE_BYTES_PER_CLASS / bytes);
        while (pool.free[shift] < want) {
            heapAllocations.fetch_add(1, std::memory_order_relaxed);
            void* p = std::malloc(static_cast<size_t>(bytes));
            if (p == nullptr) return;  // only spares: play makes what it needs as before
            auto* n = static_cast<FreeNode*>(p);
            n->next = pool.lists[shift];
            pool.lists[shift] = n;
            pool.free[shift] += 1;
        }
    }
}

void SetHeapObserver(void (*observer)()) { heapObserver.store(observer, std::memory_order_relaxed); }

}  // namespace engine::bullet_memory
