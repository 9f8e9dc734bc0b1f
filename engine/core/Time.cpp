/*
 * Moves the shared scaled and unscaled clocks forward together, or returns them to zero.
 */
#include "engine/core/Time.hpp"

namespace engine {

void Time::Advance(float unscaledDt) {
    unscaledDeltaTime_ = unscaledDt;
    unscaledTime_ += unscaledDt;
    // At scale 0.5, a 0.02 s frame adds 0.01 s.
    deltaTime_ = unscaledDt * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::Reset() {
    time_ = unscaledTime_ = 0.0;
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    timeScale_ = 1.0f;
    frameCount_ = 0;
}

}  // namespace engine
