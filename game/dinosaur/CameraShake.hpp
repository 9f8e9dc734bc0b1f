#pragma once
#include <glm/vec3.hpp>

namespace game {

// The camera's shake as "trauma": each impact adds to one amount in 0..1 that drains at a steady rate,
// and the view turns by an angle that grows with the square of it, so small knocks barely show and a
// collapse close by jolts. The wobble comes from fixed sines, not from the game's generator, so shaking
// never changes what the game draws next.
class CameraShake {
public:
    static constexpr float DRAIN_PER_SECOND = 1.4f;  // a full shake is over in about 0.7 s
    static constexpr float MAX_PITCH = 2.4f;         // degrees at full trauma
    static constexpr float MAX_YAW = 2.0f;
    static constexpr float MAX_ROLL = 3.0f;

    // Adds `amount` (clamped to 0..1 in total); a negative or zero amount does nothing.
    void Add(float amount);
    // Advances by `dt` seconds and returns this frame's turn in degrees (pitch, yaw, roll); exactly zero
    // once the trauma has drained.
    glm::vec3 Step(float dt);
    float trauma() const { return trauma_; }
    void Clear() { trauma_ = 0.0f; }

private:
    float trauma_ = 0.0f;
    float phase_ = 0.0f;  // seconds of shaking, for the sines
};

}  // namespace game
