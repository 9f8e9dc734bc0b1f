// Game time and its scale, the engine's random draws, and the wall clock.

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CoreTestSupport.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Random.hpp"

namespace {

using namespace engine;
using namespace coretest;

// Checks game time against real time over counted frames, the random draws from known seeds, and
// the wall clock both pinned and running. Time, random generator and clock are each reached
// through static calls, so their state is shared: a test sets the scale, seed or clock before
// relying on it, and the clock test releases its pinned time at the end. The expected times come
// from a frame of a sixtieth of a second, so 120 steps make two seconds of real time.
class TimeTest : public CoreTest {};

// The requested and the resulting scale differ for negative input alone: -1 is stored as 0, which
// pauses the game instead of running it backwards.
struct ScaleCase {
    const char* name;
    float requested;
    float scale;  // what the time scale reads afterwards
};

class TimeScaleTest : public CoreTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaleTest, GameTimeAdvancesByTheScaledFrameTimeAndRealTimeByTheFrameTime) {
    const ScaleCase& c = GetParam();
    Time::SetTimeScale(c.requested);
    EXPECT_EQ(Time::timeScale(), c.scale);
    Steps(120);
    EXPECT_EQ(Time::frameCount(), 120u);
    // 120 frames last 2 s, so a scale of 0.25 gives 0.5 s of game time and 3 gives 6 s. The
    // tolerance allows for rounding in the frame length and its sum.
    EXPECT_NEAR(Time::timeAsDouble(), 2.0 * c.scale, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), Time::LOGIC_FRAME * c.scale, 1e-7);
    EXPECT_NEAR(Time::unscaledTimeAsDouble(), 2.0, 1e-5);
    EXPECT_NEAR(Time::unscaledDeltaTime(), Time::LOGIC_FRAME, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Time, TimeScaleTest,
                         ::testing::Values(ScaleCase{"Normal", 1.0f, 1.0f}, ScaleCase{"Slow", 0.25f, 0.25f},
                                           ScaleCase{"Fast", 3.0f, 3.0f}, ScaleCase{"Paused", 0.0f, 0.0f},
                                           ScaleCase{"NegativeMeansPaused", -1.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The scale must apply to coming frames, not to time already passed. Game time goes 0.5 s, then 0
// s while paused, then 30 frames at double speed for 1 s more, 1.5 s in all; the 90 real frames
// also add up to 1.5 s.
TEST_F(TimeTest, ChangingTheScaleCarriesOnFromTheCurrentTime) {
    Steps(30);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
    Time::SetTimeScale(0.0f);
    Steps(30);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    Time::SetTimeScale(2.0f);
    Steps(30);
    EXPECT_NEAR(Time::time(), 1.5f, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime(), 1.5f, 1e-5f);
    // The fixed step keeps its length whatever the scale, here after it has been 0 and 2.
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(TimeTest, ResetStartsTimeAgainAtZeroWithScaleOne) {
    // A scale other than 1 is set first, so that the check below shows the reset restores it and
    // it does not carry over into the next world.
    Time::SetTimeScale(0.5f);
    Steps(10);
    World::Reset();
    EXPECT_EQ(Time::timeAsDouble(), 0.0);
    EXPECT_EQ(Time::frameCount(), 0u);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// ---- random ----

struct IntRange {
    int lo, hi;
};

class RandomIntTest : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntTest, DrawsEveryWholeNumberFromLowUpToButExcludingHigh) {
    const auto [lo, hi] = GetParam();
    Random::InitState(7);
    std::set<int> seen;
    // With 100 values, the widest range here, the chance that 4000 even draws miss a given one is
    // about e to the -40. The seed is set as well, so the outcome repeats from run to run.
    for (int i = 0; i < 4000; ++i) {
        const int v = Random::Range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LT(v, hi);
        seen.insert(v);
    }
    // Every draw was checked to lie in the range, so a set of hi - lo distinct values must be the
    // whole range: five for -3 to 2, one for 10 to 11.
    EXPECT_EQ(seen.size(), static_cast<size_t>(hi - lo));
}

INSTANTIATE_TEST_SUITE_P(Random, RandomIntTest,
                         ::testing::Values(IntRange{0, 4}, IntRange{-3, 2}, IntRange{10, 11}, IntRange{0, 100}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so a
                             // minus sign is spelled out: -3 to 2 becomes "FromMinus3To2".
                             auto text = [](int v) { return v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v); };
                             return "From" + text(info.param.lo) + "To" + text(info.param.hi);
                         });

TEST(RandomTest, EmptyWholeNumberRangeGivesTheLowBound) {
    // No seed is needed, because an empty or reversed range has one answer whatever the
    // generator's state.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

struct FloatRange {
    float lo, hi;
};

std::vector<float> Draws(uint64_t seed, FloatRange r, int n) {
    // Seeding on each call makes the result depend on the arguments alone, which the replay check
    // relies on.
    Random::InitState(seed);
    std::vector<float> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(Random::Range(r.lo, r.hi));
    return out;
}

TEST(RandomTest, SeededDecimalStreamStaysWithinItsBoundsAndReplays) {
    for (const FloatRange r : {FloatRange{0, 1}, FloatRange{-1, 1}, FloatRange{2.5f, 7.5f}, FloatRange{-20, -10}}) {
        SCOPED_TRACE(std::to_string(r.lo) + " to " + std::to_string(r.hi));
        const std::vector<float> a = Draws(1234, r, 20000);
        // Each starts at the opposite bound, so the first draw already replaces or matches it.
        float low = r.hi, high = r.lo;
        for (float v : a) {
            ASSERT_GE(v, r.lo);
            // Unlike the whole-number draw, the decimal one may return its upper bound.
            ASSERT_LE(v, r.hi);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // Spread over the whole range, not bunched in part of it.
        EXPECT_LT(low, r.lo + 0.01f * (r.hi - r.lo));
        // For 2.5 to 7.5 one hundredth of the range is 0.05, so some draw must lie below 2.55 and
        // some above 7.45.
        EXPECT_GT(high, r.hi - 0.01f * (r.hi - r.lo));
        EXPECT_EQ(Draws(1234, r, 20000), a) << "the same seed gives the same stream";
        EXPECT_NE(Draws(1235, r, 20000), a);
    }
}

// Seeds whose first draw is the very top, and the very bottom, of the generator's range, found by
// search; if the generator changes they must be looked up again (the first checks below say so).
constexpr uint64_t TOP_DRAW_SEED = 19333426;
constexpr uint64_t BOTTOM_DRAW_SEED = 3054910;

// Every digit a float has, so that one ulp past a bound shows.
std::string Exact(float v) { return fmt::format("{:.9g}", v); }

// Looks at the first draw after each seeding, as that is the one the two seeds were searched for.
// The inequality ahead of each equality tells a draw outside the range apart from one that falls
// short of the bound.
void ExpectBoundsReached(FloatRange r) {
    SCOPED_TRACE(Exact(r.lo) + " to " + Exact(r.hi));
    Random::InitState(TOP_DRAW_SEED);
    const float top = Random::Range(r.lo, r.hi);
    EXPECT_LE(top, r.hi) << "top draw " << Exact(top) << " is past the upper bound";
    EXPECT_EQ(top, r.hi) << "top draw " << Exact(top) << " misses the upper bound";
    Random::InitState(BOTTOM_DRAW_SEED);
    const float bottom = Random::Range(r.lo, r.hi);
    EXPECT_GE(bottom, r.lo) << "bottom draw " << Exact(bottom) << " is past the lower bound";
    EXPECT_EQ(bottom, r.lo) << "bottom draw " << Exact(bottom) << " misses the lower bound";
}

TEST(RandomTest, DecimalDrawReachesBothBounds) {
    Random::InitState(TOP_DRAW_SEED);
    // Asserted before the ranges are tried, so that seeds out of date are reported as such and not
    // as faults in the range arithmetic.
    ASSERT_EQ(Random::value(), 1.0f) << "TOP_DRAW_SEED no longer starts at the top; search it again";
    Random::InitState(BOTTOM_DRAW_SEED);
    ASSERT_EQ(Random::value(), 0.0f) << "BOTTOM_DRAW_SEED no longer starts at the bottom; search it again";
    for (const FloatRange r : {FloatRange{0, 1}, FloatRange{-1, 1}, FloatRange{2, 6}, FloatRange{-8, -4}})
        ExpectBoundsReached(r);
}

// In float, 0.1 - (-1) rounds to about 1.10000002, and adding -1 gives 0.100000024, while the
// bound itself is 0.100000001: a plain interpolation would leave the range.
TEST(RandomTest, DecimalDrawReachesBothBoundsWhenTheyAreNotExactInBinary) {
    // lo + (hi - lo) * 1 rounds past hi here, or short of it: the top draw must still be hi itself.
    for (const FloatRange r : {FloatRange{-1, 0.1f}, FloatRange{-2.5f, 0.7f}, FloatRange{-0.7f, 0.9f}})
        ExpectBoundsReached(r);
}

// ---- clock ----

class ClockTest : public CoreTest {};

TEST_F(ClockTest, SetFixesTheTicksUntilAdvancedOrReleased) {
    const int64_t fixed = 638'000'000'000'000'000;  // some day in 2022
    Clock::Set(fixed);
    EXPECT_EQ(Clock::NowTicks(), fixed);
    Steps(60);
    EXPECT_EQ(Clock::NowTicks(), fixed) << "frames do not move a fixed clock";
    Clock::Advance(90 * Clock::TICKS_PER_SECOND);
    // A second is 10,000,000 ticks, so 90 s move the clock by 900,000,000.
    EXPECT_EQ(Clock::NowTicks(), fixed + 900'000'000);
    EXPECT_DOUBLE_EQ(Clock::ToSeconds(Clock::NowTicks() - fixed), 90.0);

    // An empty value hands the clock back to real time, which also keeps the pinned date from
    // reaching later tests.
    Clock::Set(std::nullopt);
    EXPECT_NE(Clock::NowTicks(), fixed + 900'000'000);
}

TEST_F(ClockTest, RealClockReadsAPlausibleYear) {
    // Ticks count from the start of year 1, hence the 1 added below. As an example,
    // 638,000,000,000,000,000 ticks are about 738,426 days or 2021.7 average years, which reads as
    // 2022.7.
    const double yearsSinceYearOne =
        static_cast<double>(Clock::NowTicks()) / Clock::TICKS_PER_SECOND / 86400.0 / 365.2425;
    const double year = 1.0 + yearsSinceYearOne;
    EXPECT_GT(year, 2020.0);
    EXPECT_LT(year, 2100.0);
}

}  // namespace
