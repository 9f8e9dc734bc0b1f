/*
 * Lifts whatever enters the trigger back above the map, and stops its fall if a non-kinematic
 * Rigidbody carries it.
 */
#include "game/level/DeadZone.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

void DeadZone::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    // The collider may sit on a child of the body, so the body's object is the one to move.
    engine::GameObject* fallen = body != nullptr ? body->gameObject() : other.gameObject();
    if (fallen == nullptr) return;
    engine::Transform& t = fallen->transform();
    const glm::vec3 at = t.position();
    t.SetPosition({at.x, RESPAWN_HEIGHT, at.z});
    if (body != nullptr && !body->isKinematic) {
        glm::vec3 v = body->velocity();
        // A speed of -12 becomes 0, while 3 stays 3.
        v.y = std::max(v.y, 0.0f);
        body->SetVelocity(v);
    }
}

void DeadZone::Describe(engine::TypeBuilder<DeadZone>&) {}

}  // namespace game
