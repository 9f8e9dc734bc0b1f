#pragma once
#include <cstdint>
#include <optional>

namespace engine {

// Local wall-clock time as a tick count: 100 ns units since 00:00 of 1 January of year 1, local time.
class Clock {
public:
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static int64_t NowTicks();
    // Tests fix the clock; nullopt returns to the real one.
    static void Set(std::optional<int64_t> ticks);
    static void Advance(int64_t ticks);
    static double ToSeconds(int64_t ticks) { return static_cast<double>(ticks) / TICKS_PER_SECOND; }
};

}  // namespace engine
