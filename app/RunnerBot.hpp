#pragma once
#include <random>

#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"

// The bot's hands in the mini game. It reads the stretch of track ahead, swipes away from tanks and
// toward things to knock, starts a run, and after a crash continues when a video is offered or
// restarts. It sometimes fails to see a tank, more often the faster it runs, and now and then swipes
// off the edge by mistake, so it dies now and then rather than running forever.
class RunnerBot {
public:
    explicit RunnerBot(uint64_t seed) : rng_(seed ^ 0x52554e4eu) {}
    // True when the mini game is running and the bot took this frame's controls.
    bool BeforeFrame();

    static constexpr float SWIPE_PIXELS = 140.0f;
    static constexpr int SWIPE_FRAMES = 9;  // a touch of 0.15 s: longer than the swipe's 0.1 s wait

private:
    void StartSwipe(bool right);
    int ChooseLane(float x, float z, float speed);
    bool Missed(const engine::GameObject& tank, float speed);

    std::mt19937 rng_;
    int frame_ = 0;
    int swipeFrame_ = -1;  // frames into the current swipe; -1 when none
    bool swipeRight_ = false;
    int waitFrames_ = 0;  // frames since a panel came up
    bool enterDown_ = false;
    // Tanks it has decided about, by handle, with whether it will fail to see them.
    struct Seen {
        engine::Handle<engine::GameObject> tank;
        double at = 0.0;  // the tank's x when it was judged: a recycled tank is judged anew
        bool missed = false;
    };
    Seen seen_[32];
    int seenNext_ = 0;
};
