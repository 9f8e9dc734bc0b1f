/*
 * Generates a repeatable stream of random numbers from four words of state shared by all callers.
 * InitState spreads one seed over them, NextU32 advances them, and both Range overloads draw
 * through it, so an added draw anywhere shifts what later callers get.
 */
#include "engine/core/Random.hpp"

namespace engine {

namespace {
uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0xDEADBEEFu};
inline uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::InitState(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix(x), b = SplitMix(x);
    s[0] = static_cast<uint32_t>(a);
    s[1] = static_cast<uint32_t>(a >> 32);
    s[2] = static_cast<uint32_t>(b);
    s[3] = static_cast<uint32_t>(b >> 32);
    // An all-zero state would stay zero under the shifts and xors and return 0 for ever.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

uint32_t Random::NextU32() {
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first, as hi - lo can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Lemire's multiply-shift with rejection: uniform without modulo bias.
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    // For Range(1, 7) span is 6 and threshold 4, so low values 0 to 3 are redrawn. A draw of
    // 0xC0000000 gives a high half of 4, hence 5. As threshold is below span, the costly division
    // is skipped when low is at least span.
    if (low < span) {
        const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(lo + static_cast<int64_t>(m >> 32));
}

float Random::Range(float lo, float hi) {
    // 24 random bits over [0, 2^24 - 1] reach both ends exactly.
    const float u = static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1u);
    // Rounding of lo + (hi - lo) * 1 can miss hi; the top draw is hi itself.
    if (u >= 1.0f) return hi;
    return lo + (hi - lo) * u;
}

}  // namespace engine
