#include "app/BotCareless.hpp"

#include <glm/geometric.hpp>

namespace {
constexpr int STUCK_CHECK_FRAMES = 90;  // the same patience as the aiming bot: 1.5 s
constexpr float STUCK_METRES = 1.5f;
constexpr int ESCAPE_FRAMES = 50;
constexpr int BITE_FRAMES = 45;  // a bite at most every 0.75 s, as a thumb on the button would
}  // namespace

BotCareless::Controls BotCareless::Frame(const glm::vec3& at, const std::function<bool()>& touching) {
    ++frame_;
    Controls c;
    c.bite = frame_ % BITE_FRAMES == 0 && touching();
    if (escapeFrames_ > 0) {
        // Back off for the first half, then walk on turning away.
        --escapeFrames_;
        c.h = escapeTurn_;
        c.v = escapeFrames_ > ESCAPE_FRAMES / 2 ? -0.4f : 0.6f;
        if (escapeFrames_ == 0) lastCheck_ = at;
        return c;
    }
    if (frame_ % STUCK_CHECK_FRAMES == 0) {
        if (glm::distance(at, lastCheck_) < STUCK_METRES) {
            escapeFrames_ = ESCAPE_FRAMES;
            escapeTurn_ = std::uniform_int_distribution<int>(0, 1)(rng_) == 0 ? -1.0f : 1.0f;
            return c;
        }
        lastCheck_ = at;
    }
    if (frame_ >= nextWhim_) {
        // Every two to five seconds a new whim: mostly straight on, sometimes a bend either way, at a
        // walk or a run.
        nextWhim_ = frame_ + std::uniform_int_distribution<int>(120, 300)(rng_);
        const int pick = std::uniform_int_distribution<int>(0, 3)(rng_);
        turn_ = pick < 2 ? 0.0f : std::uniform_real_distribution<float>(-0.7f, 0.7f)(rng_);
        walk_ = std::uniform_real_distribution<float>(0.45f, 1.0f)(rng_);
    }
    c.h = turn_;
    c.v = walk_;
    return c;
}
