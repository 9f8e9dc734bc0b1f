/*
 * Blends the scene's framing towards an upright one by a single 0..1 factor, Upright, which both
 * other methods scale by.
 */
#include "game/dinosaur/CameraFraming.hpp"

#include <algorithm>

namespace game {

float CameraFraming::Upright(float aspect) {
    if (!(aspect > 0.0f)) return 0.0f;
    return std::clamp((LANDSCAPE - aspect) / (LANDSCAPE - UPRIGHT), 0.0f, 1.0f);
}

float CameraFraming::FieldOfView(float sceneField, float aspect) {
    // At aspect 1 Upright gives 0.64, so a field of 60 becomes 67.7; one above 72 stays.
    return sceneField + (std::max(sceneField, UPRIGHT_FIELD) - sceneField) * Upright(aspect);
}

glm::vec3 CameraFraming::Wanted(const glm::vec3& feet, const glm::vec3& anchor, float aspect) {
    return feet + (anchor - feet) * (1.0f + (UPRIGHT_PULL - 1.0f) * Upright(aspect));
}

}  // namespace game
