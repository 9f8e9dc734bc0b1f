#pragma once
#include <cstdint>

namespace engine {

// The engine's one generator (xoshiro128**), so that a seed replays the same game on every machine.
class Random {
public:
    static void InitState(uint64_t seed);
    // Whole number from lo up to but excluding hi (lo when hi <= lo).
    static int Range(int lo, int hi);
    // Decimal between lo and hi, both included.
    static float Range(float lo, float hi);
    static float value() { return Range(0.0f, 1.0f); }
    static uint32_t NextU32();
};

}  // namespace engine
