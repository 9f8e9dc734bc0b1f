#pragma once
// Bullet's heap blocks. Through a step Bullet keeps freeing and making small blocks of the same few
// sizes: a broadphase tree node each time a body moves between the tree of moving boxes and the tree of
// resting ones, the child list of a compound pair for every new pair, a pair's contact manifolds. Its
// allocator is replaced, before main, with one that keeps freed blocks in lists by size class (powers of
// two from 32 bytes to 64 KiB) and hands them out again, so that a steady step reaches the heap only
// while the level's working set still grows. Larger blocks go to the heap directly. Freed blocks are
// kept for the life of the process: at most the peak of Bullet's memory, which a level's load reaches.

#include <cstdint>

namespace engine::bullet_memory {

struct Counts {
    int64_t requests = 0;         // blocks Bullet asked for
    int64_t heapAllocations = 0;  // of those, the ones that went to the heap
};

Counts Get();

// Makes spare blocks ahead, at a level's load once its bodies are in the world and their pairs found: half
// of each size class's peak so far again, and a few of every small class, so that a steady step's
// working set grows into the spares (new pairs as a rocket or a knocked prop meets the scenery) rather
// than into the heap. Not on the frame's path.
void Reserve();

// Called on every heap allocation made for Bullet (a benchmark's stack tracer); null for none.
void SetHeapObserver(void (*observer)());

}  // namespace engine::bullet_memory
