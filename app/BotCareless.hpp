#pragma once
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <random>

// A careless player for the bot's --bot careless mode: it walks about the city, turning now and then on
// a whim, and bites whatever it bumps into. It never looks for a mission's target, a weapon or a spell,
// so what it wrecks is what happens to lie in its way; a level it wins is a level that is too easy.
class BotCareless {
public:
    explicit BotCareless(uint64_t seed) : rng_(seed ^ 0x9e3779b97f4a7c15ull) {}

    // The controls for one frame: the stick (h turns, v walks; past half way runs) and whether to bite.
    struct Controls {
        float h = 0.0f;
        float v = 0.0f;
        bool bite = false;
    };
    // `at` is the dinosaur's position; `touching` tells whether something it can wreck is within REACH
    // (asked only when a bite is due).
    Controls Frame(const glm::vec3& at, const std::function<bool()>& touching);

    // Metres from the dinosaur within which a building, car or person counts as touched.
    static constexpr float REACH = 9.0f;

private:
    std::mt19937 rng_;
    int frame_ = 0;
    int nextWhim_ = 0;   // frame of the next change of heading
    float turn_ = 0.0f;  // the stick's h until then
    float walk_ = 1.0f;  // the stick's v until then
    glm::vec3 lastCheck_{0.0f};
    int escapeFrames_ = 0;  // frames left of backing away from what it is stuck on
    float escapeTurn_ = 1.0f;
};
