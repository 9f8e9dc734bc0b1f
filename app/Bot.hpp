#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <random>
#include <string>

#include "app/BotCareless.hpp"
#include "app/BotMenu.hpp"
#include "app/BotTargets.hpp"
#include "app/BotWeapons.hpp"
#include "app/RunnerBot.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"

// A player made of code: it closes the briefing, then works the same controls a person does (the
// stick's axes through the pad's left stick, the attack button through Space). It walks to the nearest
// target of an open mission, tramples people and cars, leans on buildings until they fall, backs off and
// turns away when stuck, and goes for a health spell when hurt. Its own choices come from its own
// generator, so with the game's seed fixed it plays the same game every time.
class Bot {
public:
    explicit Bot(uint64_t seed) : rng_(seed), careless_(seed), runner_(seed) {}
    // Before each logic frame: look at the level, then set the controls for the frame.
    void BeforeFrame();

    // The run came through the menu: the bot also plays the menu and goes on after a level ends.
    bool throughMenu = false;
    // Plays a level as a careless player would (BotCareless) instead of going for its missions.
    bool careless = false;

    // Targets chosen so far, for the report.
    int targetsChosen() const { return targetsChosen_; }

private:
    enum class Kind { None, Car, People, Building, Spell };
    void PickTarget(const glm::vec3& from);
    void Steer(const glm::vec3& from, const glm::vec3& forward);
    void SetStick(float h, float v);
    bool Touching(const glm::vec3& at);

    std::mt19937 rng_;
    engine::Handle<engine::GameObject> target_;
    Kind kind_ = Kind::None;
    int frame_ = 0;
    int targetsChosen_ = 0;
    int targetSince_ = 0;  // frame the current target was chosen
    // Stuck detection: where it was at the last check, and the frames left of an escape.
    glm::vec3 lastCheck_{0.0f};
    int escapeFrames_ = 0;
    float escapeTurn_ = 1.0f;
    engine::Handle<engine::GameObject> avoid_;  // the target it gave up on last
    int avoidFrames_ = 0;
    bool spaceDown_ = false;
    bool enterDown_ = false;
    BotCareless careless_;
    BotMenu menu_;
    BotWeapons weapons_;
    BotTargets targets_;
    RunnerBot runner_;  // the mini game's hands
};
