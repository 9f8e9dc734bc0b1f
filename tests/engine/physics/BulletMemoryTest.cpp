// Bullet's blocks come back from the engine's free lists: what a step frees, the next step reuses.

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/physics/BulletMemory.hpp"

namespace {

using engine::bullet_memory::Get;

bool Aligned(const void* p, uintptr_t to) { return reinterpret_cast<uintptr_t>(p) % to == 0; }

TEST(BulletMemoryTest, FreedBlocksOfASizeAreHandedOutAgainWithoutTheHeap) {
    // A working set of mixed sizes, as a step makes them: tree nodes, small arrays, a manifold array.
    const std::vector<size_t> sizes = {48, 48, 100, 200, 1000, 4000, 48};
    std::vector<void*> blocks;
    for (size_t n : sizes) blocks.push_back(btAlignedAlloc(n, 16));
    for (void* p : blocks) btAlignedFree(p);

    const auto before = Get();
    for (int round = 0; round < 3; ++round) {
        blocks.clear();
        for (size_t n : sizes) {
            void* p = btAlignedAlloc(n, 16);
            ASSERT_TRUE(Aligned(p, 16)) << n;
            blocks.push_back(p);
        }
        // Each block is its own: writing one whole leaves the others as they were.
        for (size_t i = 0; i < blocks.size(); ++i) std::fill_n(static_cast<unsigned char*>(blocks[i]), sizes[i], i);
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[sizes[i] - 1], static_cast<unsigned char>(i));
        for (void* p : blocks) btAlignedFree(p);
    }
    const auto after = Get();
    EXPECT_EQ(after.requests - before.requests, static_cast<int64_t>(3 * sizes.size()));
    EXPECT_EQ(after.heapAllocations, before.heapAllocations);
}

TEST(BulletMemoryTest, ReservedSparesServeAGrowingWorkingSetWithoutTheHeap) {
    // The load's working set: a few hundred child lists and one solver array of each doubling.
    std::vector<void*> load;
    for (int i = 0; i < 300; ++i) load.push_back(btAlignedAlloc(40, 16));
    for (size_t n = 4096; n <= 32768; n *= 2) load.push_back(btAlignedAlloc(n, 16));
    engine::bullet_memory::Reserve();

    // Play then wants half as much again of the lists while all the load's blocks are still out, and the
    // solver's array doubles once more; none of it may reach the heap.
    const auto before = Get();
    std::vector<void*> play;
    for (int i = 0; i < 150; ++i) play.push_back(btAlignedAlloc(40, 16));
    play.push_back(btAlignedAlloc(60000, 16));
    EXPECT_EQ(Get().heapAllocations, before.heapAllocations);
    for (void* p : play) btAlignedFree(p);
    for (void* p : load) btAlignedFree(p);

    // A second level's reserve tops the lists up; it does not pile more on what is already free.
    const auto again = Get();
    engine::bullet_memory::Reserve();
    EXPECT_EQ(Get().heapAllocations, again.heapAllocations);
}

TEST(BulletMemoryTest, LargeBlocksGoToTheHeapEveryTimeAndKeepTheirAlignment) {
    const auto before = Get();
    for (int i = 0; i < 2; ++i) {
        void* p = btAlignedAlloc(200000, 64);
        EXPECT_TRUE(Aligned(p, 64));
        static_cast<unsigned char*>(p)[199999] = 1;
        btAlignedFree(p);
    }
    EXPECT_EQ(Get().heapAllocations - before.heapAllocations, 2);
}

}  // namespace
