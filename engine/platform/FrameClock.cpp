#include "engine/platform/FrameClock.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Guards the division against an accumulator a rounding error short of a whole step (1/60 added three
// times is not exactly 3/60); far below any real frame time.
constexpr double STEP_EPSILON = 1e-9;
}  // namespace

FrameClock::FrameClock(double step, int maxFrames, int maxPerFrame)
    : step_(step > 0.0 && std::isfinite(step) ? step : STEP),
      maxFrames_(std::max(1, maxFrames)),
      maxPerFrame_(maxPerFrame > 0 ? std::min(maxPerFrame, maxFrames_) : maxFrames_) {}

int FrameClock::Advance(double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds <= 0.0) return 0;
    const double steps = elapsedSeconds / step_;
    const double nearest = std::round(steps);
    if (nearest >= 1.0 && nearest <= maxFrames_ && std::fabs(elapsedSeconds - nearest * step_) < SNAP)
        elapsedSeconds = nearest * step_;

    accumulator_ += elapsedSeconds;
    double owed = std::floor(accumulator_ / step_ + STEP_EPSILON);
    if (owed > maxFrames_) {
        dropped_ += static_cast<uint64_t>(owed) - static_cast<uint64_t>(maxFrames_);
        // Keep only the part of a step beyond what is still run, so the display frames after a stall
        // start from a clean phase.
        accumulator_ -= (owed - maxFrames_) * step_;
        owed = maxFrames_;
    }
    const int frames = static_cast<int>(std::min(owed, static_cast<double>(maxPerFrame_)));
    accumulator_ -= frames * step_;
    // What is left: the part of a step, over the whole steps carried to the next display frames.
    const double carried = (owed - frames) * step_;
    accumulator_ = std::clamp(accumulator_, carried, carried + step_);
    if (accumulator_ >= carried + step_) accumulator_ = carried;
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
