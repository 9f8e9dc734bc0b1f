/*
 * Turns the place and size of an impact into a camera reaction. At and Collapse both go through
 * Feel, which measures the distance from the dinosaur, gets the strength from Amount and passes it
 * to the camera's view. Only a collapse can ask for the freeze.
 */
#include "game/level/Impacts.hpp"

#include <algorithm>
#include <glm/glm.hpp>

#include "game/dinosaur/CameraFollow.hpp"
#include "game/dinosaur/PlayerController.hpp"

namespace game {

namespace {

void Feel(const glm::vec3& at, float size, bool collapse) {
    CameraFollow* cam = CameraFollow::Get();
    const PlayerController* player = PlayerController::Get();
    if (cam == nullptr || player == nullptr) return;
    const glm::vec3 from = player->transform().position();
    const float reach = player->cam ? std::max(1.0f, glm::length(player->cam->transform().position() - from)) : 30.0f;
    const float amount = Impacts::Amount(size, glm::length(at - from), reach);
    if (amount <= 0.0f) return;
    const bool freeze = collapse && size >= Impacts::FREEZE_SIZE && amount >= 0.5f;
    cam->view.Impact(amount, freeze, amount >= 0.3f);
}

}  // namespace

float Impacts::Amount(float size, float distance, float reach) {
    // Written as a negated comparison so that NaN also ends here.
    if (!(size > 0.0f) || !(reach > 0.0f)) return 0.0f;
    const float strength = std::min(1.0f, size / FULL_SIZE);
    // Size 24 with reach 10 is felt up to 30 m, and at 15 m gives 1 * 0.5 * 0.5 * 1.3 = 0.325.
    // Size 12 is felt up to 21 m.
    const float felt = REACH * reach * (0.4f + 0.6f * strength);
    const float near = 1.0f - std::clamp(distance / felt, 0.0f, 1.0f);
    return std::clamp(strength * near * near * 1.3f, 0.0f, 1.0f);
}

void Impacts::At(const glm::vec3& at, float size) { Feel(at, size, false); }

void Impacts::Collapse(const glm::vec3& at, float height) { Feel(at, height, true); }

}  // namespace game
