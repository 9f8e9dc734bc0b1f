#pragma once
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"

namespace game {

// Turns `t` about the vertical so that its nose (local +z) points at `target`; nothing when the target
// is straight above or below.
inline void FaceFlat(engine::Transform& t, const glm::vec3& target) {
    glm::vec3 flat = target - t.position();
    flat.y = 0.0f;
    if (glm::length(flat) > 1e-4f) t.SetRotation(glm::quatLookAt(-glm::normalize(flat), glm::vec3(0, 1, 0)));
}

// The distance the army's range rules use: between the local positions of the unit and the dinosaur
// (world distances while the pools and the dinosaur sit at the top level, unmoved).
inline float LocalDistance(const engine::Transform& a, const engine::Transform& b) {
    return glm::distance(a.localPosition(), b.localPosition());
}

// The first active object tagged `tag` under `go`, depth first; null when there is none.
inline engine::GameObject* FindTagged(const engine::GameObject& go, const std::string& tag) {
    if (!go.activeInHierarchy()) return nullptr;
    if (go.tag == tag) return const_cast<engine::GameObject*>(&go);
    for (const auto& ch : go.children())
        if (engine::GameObject* found = FindTagged(*ch, tag)) return found;
    return nullptr;
}
inline engine::GameObject* FindTagged(const engine::Scene& scene, const std::string& tag) {
    for (const auto& root : scene.roots())
        if (engine::GameObject* found = FindTagged(*root, tag)) return found;
    return nullptr;
}

}  // namespace game
