#pragma once
#include "engine/core/GameObject.hpp"
#include "engine/tween/Tween.hpp"

namespace game {

// The child that carries a vehicle's or a building's meshes. Hits shake it, never the object with the
// collider: a shaken collider would move with the speed of the shake and shove whatever leans on it.
inline constexpr const char* MODEL_CHILD = "Model";

// Shakes the model child's local position (see Tweens::ShakePosition); an object without one stays
// still. Returns the tween, or an empty one.
inline engine::Tween ShakeModel(engine::GameObject& go, float duration, const glm::vec3& strength) {
    engine::GameObject* model = go.FindChild(MODEL_CHILD);
    if (model == nullptr) return {};
    return engine::Tweens::ShakePosition(model->transform(), duration, strength, 10, 90.0f, false, true);
}

}  // namespace game
