#pragma once
// Turns real elapsed time into a whole number of fixed logic frames (the game runs at 60 per second
// whatever the display does). Times are injected, so it is exact to test and free of any clock source.

#include <cstdint>

namespace engine {

class FrameClock {
public:
    static constexpr double STEP = 1.0 / 60.0;  // seconds per logic frame
    // Most logic frames one display frame may run. After a stall (loading, a debugger, a dragged window)
    // the owed time beyond this is dropped: the game slows down instead of spiralling into ever longer frames.
    static constexpr int MAX_FRAMES = 5;
    // An elapsed time this close to a whole number of steps counts as exactly that many. A 60 Hz display's
    // frame times jitter around 1/60 s; without snapping the accumulator would hover at a step boundary and
    // alternate between 0 and 2 logic frames per display frame. In seconds: 1.2% of a step, wide enough
    // for measured vsync jitter and a 59.94 Hz display, narrow enough that a 59 Hz one keeps real time.
    static constexpr double SNAP = 0.0002;

    // `maxPerFrame` (0: `maxFrames`) is the most logic frames one display frame runs of what is owed; the
    // rest, up to `maxFrames` in all, is carried to the display frames after it. So one slow display frame
    // does not make the next one slow with a long catch-up, and game time still keeps up with real time
    // as long as display frames average under `maxPerFrame` steps.
    explicit FrameClock(double step = STEP, int maxFrames = MAX_FRAMES, int maxPerFrame = 0);

    // Logic frames to run for `elapsedSeconds` of real time since the previous display frame. Negative or
    // non-finite times (a clock that stepped back) count as none.
    int Advance(double elapsedSeconds);
    // The same from absolute monotonic times in seconds. The first call only sets the origin and runs one
    // frame, so the world has stepped once before it is first drawn.
    int AdvanceTo(double nowSeconds);
    // Forgets the origin and the carried-over time (after a pause, so it is not charged as a stall).
    void Reset();

    double step() const { return step_; }
    // Real time owed but not yet run, 0 <= accumulated < step, or up to `maxFrames` steps while a
    // catch-up is carried over.
    double accumulated() const { return accumulator_; }
    // Logic frames dropped by the cap since construction or Reset.
    uint64_t droppedFrames() const { return dropped_; }

private:
    double step_;
    int maxFrames_;
    int maxPerFrame_;
    double accumulator_ = 0.0;
    double last_ = 0.0;
    bool started_ = false;
    uint64_t dropped_ = 0;
};

}  // namespace engine
