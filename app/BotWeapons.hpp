#pragma once
#include <glm/vec3.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"

// The bot's use of the weapon slots, through the same keys and pad a player has: it walks over weapon
// pick-ups while a slot is free, takes a stored weapon in hand (number keys) when its target is in
// reach, turns the camera onto the target with the pad's right stick, presses fire (Space) once it is
// on target, holds the right trigger to keep a beam burning, and goes back to walking once the weapon
// is spent (or puts it back with Escape when it cannot get a shot). It keeps its weapons while hurt.
class BotWeapons {
public:
    // What the weapon work leaves the bot's legs: walking as usual, or standing while a weapon is in
    // hand (aiming and firing).
    enum class Legs { Walk, Stand };
    // Before the bot steers, with its current target.
    Legs BeforeFrame(engine::GameObject* target, const glm::vec3& at);
    // The nearest weapon lying within reach while a slot is free, or null.
    // Among `candidates` (the bot's listed targets).
    engine::GameObject* PickUpNearby(const glm::vec3& at,
                                     const std::vector<engine::Handle<engine::GameObject>>& candidates) const;
    // Still lying on the ground for the taking.
    static bool OnGround(const engine::GameObject& go);

private:
    void ReleaseKeys();
    void Aim(const engine::GameObject& target);

    int frames_ = 0;      // frames since the weapon was taken in hand
    int cooldown_ = 0;    // frames before the next weapon is taken
    bool fired_ = false;  // the fire button has been pressed for the weapon in hand
    bool numDown_ = false, spaceDown_ = false, escapeDown_ = false;
    float yawError_ = 180.0f, pitchError_ = 90.0f;  // degrees from the camera to the target
    engine::Handle<engine::GameObject> aimAt_;
};
