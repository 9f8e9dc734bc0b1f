#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/FrameClock.hpp"

namespace {

using engine::FrameClock;

constexpr double STEP = FrameClock::STEP;

struct ClockCase {
    std::string name;
    std::vector<double> elapsed;  // seconds, one per display frame
    std::vector<int> frames;      // logic frames expected for each
};

void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.name; }

class FrameClockSequence : public testing::TestWithParam<ClockCase> {};

TEST_P(FrameClockSequence, RunsTheExpectedLogicFrames) {
    const ClockCase& c = GetParam();
    ASSERT_EQ(c.elapsed.size(), c.frames.size());
    FrameClock clock;
    for (size_t i = 0; i < c.elapsed.size(); ++i) {
        EXPECT_EQ(clock.Advance(c.elapsed[i]), c.frames[i]) << "display frame " << i << ", elapsed " << c.elapsed[i];
        EXPECT_GE(clock.accumulated(), 0.0);
        EXPECT_LT(clock.accumulated(), STEP);
    }
}

const double NAN_TIME = std::numeric_limits<double>::quiet_NaN();
const double INF_TIME = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, FrameClockSequence,
    testing::Values(ClockCase{"Steady60Hz", {STEP, STEP, STEP, STEP}, {1, 1, 1, 1}},
                    // vsync'd frames measured up to 0.19 ms either side of 1/60 s
                    ClockCase{
                        "Jittery60Hz", {0.01650, 0.01684, 0.01648, 0.01685, 0.01667, 0.01649}, {1, 1, 1, 1, 1, 1}},
                    // a "59 Hz" display is really 59.94 Hz: one logic frame per refresh, not a skip every 17 s
                    ClockCase{"Display59_94Hz", std::vector<double>(20, 1001.0 / 60000.0), std::vector<int>(20, 1)},
                    ClockCase{"Display30Hz", {2 * STEP, 2 * STEP, 2 * STEP}, {2, 2, 2}},
                    ClockCase{"Display120Hz", {STEP / 2, STEP / 2, STEP / 2, STEP / 2}, {0, 1, 0, 1}},
                    ClockCase{"SlowFramesCarryTheRemainder", {0.025, 0.025, 0.025, 0.025}, {1, 2, 1, 2}},
                    ClockCase{"StallIsCappedThenNormal", {STEP, 2.0, STEP, STEP}, {1, 5, 1, 1}},
                    ClockCase{"CapExactlyReached", {5 * STEP, 6 * STEP}, {5, 5}},
                    ClockCase{"ClockSteppedBack", {STEP / 2, -0.5, STEP / 2}, {0, 0, 1}},
                    ClockCase{"NonFiniteTimes", {NAN_TIME, INF_TIME, STEP}, {0, 0, 1}},
                    ClockCase{"ZeroElapsed", {0.0, 0.0, STEP}, {0, 0, 1}}),
    [](const testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

class FrameClockRefreshRate : public testing::TestWithParam<int> {};

TEST_P(FrameClockRefreshRate, TenSecondsRunSixHundredFramesEvenly) {
    const int hz = GetParam();
    FrameClock clock;
    int total = 0, most = 0, least = FrameClock::MAX_FRAMES;
    for (int i = 0; i < 10 * hz; ++i) {
        const int frames = clock.Advance(1.0 / hz);
        total += frames;
        most = std::max(most, frames);
        least = std::min(least, frames);
    }
    EXPECT_EQ(total, 600);
    // No display frame runs more than its share rounded up, nor skips when it owes at least one.
    EXPECT_LE(most, static_cast<int>(std::ceil(60.0 / hz)));
    EXPECT_GE(least, static_cast<int>(std::floor(60.0 / hz)));
    EXPECT_EQ(clock.droppedFrames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameClockRefreshRate, testing::Values(24, 30, 50, 59, 60, 75, 90, 120, 144, 165, 240));

TEST(FrameClock, DroppedFramesCountWhatTheCapCut) {
    FrameClock clock;
    EXPECT_EQ(clock.Advance(1.0), 5);
    EXPECT_EQ(clock.droppedFrames(), 55u);
    clock.Reset();
    EXPECT_EQ(clock.droppedFrames(), 0u);
}

// A slow display frame's catch-up is spread over the frames after it: each runs at most four here, the
// time owed is kept (up to fifteen steps) and paid once the display is quick again.
TEST(FrameClock, CatchUpBeyondOneFramesShareIsCarriedNotDropped) {
    struct Case {
        const char* name;
        std::vector<double> elapsed;  // in steps
        std::vector<int> frames;
        uint64_t dropped;
    };
    const Case cases[] = {
        {"one slow frame", {1, 10, 1, 1, 1, 1}, {1, 4, 4, 4, 1, 1}, 0},
        {"slow frames in a row", {6, 6, 6, 1, 1, 1, 1}, {4, 4, 4, 4, 4, 1, 1}, 0},
        {"a stall beyond what is made up", {60, 1, 1, 1, 1, 1}, {4, 4, 4, 4, 3, 1}, 45},
        {"steady frames under the share", {3, 3, 3}, {3, 3, 3}, 0},
    };
    for (const Case& c : cases) {
        FrameClock clock(STEP, 15, 4);
        for (size_t i = 0; i < c.elapsed.size(); ++i) {
            EXPECT_EQ(clock.Advance(c.elapsed[i] * STEP), c.frames[i]) << c.name << ", display frame " << i;
            EXPECT_GE(clock.accumulated(), 0.0) << c.name;
            EXPECT_LT(clock.accumulated(), 15 * STEP) << c.name;
        }
        EXPECT_EQ(clock.droppedFrames(), c.dropped) << c.name;
    }
}

TEST(FrameClock, AbsoluteTimesRunOneFrameFirstThenTheDifferences) {
    FrameClock clock;
    const double start = 1234.5;  // any monotonic origin
    EXPECT_EQ(clock.AdvanceTo(start), 1);
    EXPECT_EQ(clock.AdvanceTo(start + STEP), 1);
    EXPECT_EQ(clock.AdvanceTo(start + 3 * STEP), 2);
    EXPECT_EQ(clock.AdvanceTo(start + 2 * STEP), 0) << "a step back runs nothing";
    EXPECT_EQ(clock.AdvanceTo(start + 4 * STEP), 1) << "and is not charged again once time moves on";

    clock.Reset();  // after a pause, the paused time is not a stall
    EXPECT_EQ(clock.AdvanceTo(start + 100.0), 1);
    EXPECT_EQ(clock.AdvanceTo(start + 100.0 + STEP), 1);
    EXPECT_EQ(clock.droppedFrames(), 0u);
}

TEST(FrameClock, OtherStepAndCap) {
    FrameClock clock(0.02, 3);  // the physics rate, as another user might want it
    EXPECT_EQ(clock.Advance(0.02), 1);
    EXPECT_EQ(clock.Advance(0.05), 2);
    EXPECT_EQ(clock.Advance(0.5), 3);
    FrameClock bad(-1.0, 0);  // nonsense falls back to 1/60 and a cap of one
    EXPECT_DOUBLE_EQ(bad.step(), STEP);
    EXPECT_EQ(bad.Advance(1.0), 1);
}

}  // namespace
