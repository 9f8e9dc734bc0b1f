#pragma once
#include <cstdint>

namespace engine {

// Frame timing as the game sees it. Game time advances by the scaled frame time; a time scale of 0
// freezes it (and the waits and combos that read it) while unscaled time runs on.
class Time {
public:
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float deltaTime() { return deltaTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    // Length of one physics step in game seconds.
    static constexpr float fixedDeltaTime() { return FIXED_STEP; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static uint64_t frameCount() { return frameCount_; }

    static constexpr float FIXED_STEP = 0.02f;
    // The game's logic runs at this rate; headless runs and tests step exactly this much per frame.
    static constexpr float LOGIC_FRAME = 1.0f / 60.0f;

    // Engine side: advance to the next frame with `unscaledDt` real seconds.
    static void Advance(float unscaledDt);
    static void Reset();

private:
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float timeScale_ = 1.0f;
    static inline uint64_t frameCount_ = 0;
};

}  // namespace engine
