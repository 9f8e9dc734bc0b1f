#pragma once
// Counts every global operator new in the test program (CountingAllocator.cpp replaces them), so a
// test can show that steady frames allocate nothing.

#include <cstddef>

namespace testsupport {
size_t AllocationCount();
}  // namespace testsupport
