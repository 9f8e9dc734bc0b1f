#include "game/dinosaur/CameraShake.hpp"

#include <algorithm>
#include <cmath>

namespace game {

void CameraShake::Add(float amount) {
    if (!(amount > 0.0f)) return;
    trauma_ = std::min(1.0f, trauma_ + amount);
}

glm::vec3 CameraShake::Step(float dt) {
    if (trauma_ <= 0.0f) return glm::vec3(0.0f);
    phase_ += dt;
    const float k = trauma_ * trauma_;
    // Incommensurate frequencies (Hz) so the three axes never line up into a visible loop.
    const float t = phase_ * 6.2831853f;
    const glm::vec3 turn(MAX_PITCH * k * std::sin(t * 17.0f) * std::cos(t * 3.1f),
                         MAX_YAW * k * std::sin(t * 13.3f + 1.7f), MAX_ROLL * k * std::sin(t * 11.1f + 0.6f));
    trauma_ = std::max(0.0f, trauma_ - DRAIN_PER_SECOND * dt);
    if (trauma_ == 0.0f) phase_ = 0.0f;
    return turn;
}

}  // namespace game
