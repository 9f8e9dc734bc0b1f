#pragma once
// Bullet's own blocks, which go through btAlignedAlloc rather than operator new: the engine keeps freed
// ones for reuse (engine/physics/BulletMemory.hpp). A benchmark reports both what Bullet asked for and
// what of that reached the heap; the second is the one a steady loop must keep at zero. Include from
// exactly one source file of a benchmark program.

#include <cstdint>

#include "bench/support/AllocTrace.hpp"
#include "engine/physics/BulletMemory.hpp"

namespace bench {

// Blocks Bullet asked for so far.
inline int64_t BulletRequests() { return engine::bullet_memory::Get().requests; }
// Of those, the ones that went to the heap.
inline int64_t BulletHeapAllocations() { return engine::bullet_memory::Get().heapAllocations; }

inline void WriteBulletStack() { WriteAllocationStack("Bullet heap"); }
inline const bool bulletStacks = (engine::bullet_memory::SetHeapObserver(WriteBulletStack), true);

}  // namespace bench
