#include "engine/platform/FrameClock.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Guards the division against an accumulator a rounding error short of a whole step (1/60 added three
// times is not exactly 3/60); far below any real frame time.
constexpr double STEP_EPSILON = 1e-9;
}  // namespace

FrameClock::FrameClock(double step, int maxFrames)
    : step_(step > 0.0 && std::isfinite(step) ? step : STEP), maxFrames_(std::max(1, maxFrames)) {}

int FrameClock::Advance(double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds <= 0.0) return 0;
    const double steps = elapsedSeconds / step_;
    const double nearest = std::round(steps);
    if (nearest >= 1.0 && nearest <= maxFrames_ && std::fabs(elapsedSeconds - nearest * step_) < SNAP)
        elapsedSeconds = nearest * step_;

    accumulator_ += elapsedSeconds;
    const double owed = std::floor(accumulator_ / step_ + STEP_EPSILON);
    int frames = static_cast<int>(std::min(owed, static_cast<double>(maxFrames_)));
    if (owed > maxFrames_) {
        dropped_ += static_cast<uint64_t>(owed) - static_cast<uint64_t>(maxFrames_);
        // Keep only the part of a step, so the next display frame starts from a clean phase.
        accumulator_ -= owed * step_;
    } else {
        accumulator_ -= frames * step_;
    }
    accumulator_ = std::clamp(accumulator_, 0.0, step_);
    if (accumulator_ >= step_) accumulator_ = 0.0;
    return frames;
}

int FrameClock::AdvanceTo(double nowSeconds) {
    if (!std::isfinite(nowSeconds)) return 0;
    if (!started_) {
        started_ = true;
        last_ = nowSeconds;
        return 1;
    }
    const double elapsed = nowSeconds - last_;
    // A clock that stepped back keeps the later origin, so the step back is not paid again later.
    last_ = std::max(last_, nowSeconds);
    return Advance(elapsed);
}

void FrameClock::Reset() {
    accumulator_ = 0.0;
    last_ = 0.0;
    started_ = false;
    dropped_ = 0;
}

}  // namespace engine
