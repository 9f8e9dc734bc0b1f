/*
 * Gives local time in ticks, read from the system clock or from a fixed value that Set installs
 * and Advance moves.
 */
#include "engine/core/Clock.hpp"

#include <chrono>
#include <ctime>

namespace engine {

namespace {
std::optional<int64_t> fixed;
// Ticks from 0001-01-01 to the Unix epoch.
constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;
}  // namespace

int64_t Clock::NowTicks() {
    if (fixed) return *fixed;
    const auto now = std::chrono::system_clock::now();
    const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const std::time_t secs = static_cast<std::time_t>(micros / 1'000'000);
    std::tm local{};
    localtime_r(&secs, &local);
    // A microsecond is 10 ticks; at UTC+1, tm_gmtoff is 3600 and adds 36,000,000,000 ticks.
    return UNIX_EPOCH_TICKS + micros * 10 + static_cast<int64_t>(local.tm_gmtoff) * TICKS_PER_SECOND;
}

void Clock::Set(std::optional<int64_t> ticks) { fixed = ticks; }
void Clock::Advance(int64_t ticks) {
    // The real clock cannot be advanced.
    if (fixed) *fixed += ticks;
}

}  // namespace engine
