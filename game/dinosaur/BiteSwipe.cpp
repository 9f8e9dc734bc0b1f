/*
 * Places a short-lived copy of the bite effect at the front of the player's body, turned the way
 * the player is, and does nothing without a DataManager or a template.
 */
#include "game/dinosaur/BiteSwipe.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/core/DataManager.hpp"
#include "game/dinosaur/CameraView.hpp"
#include "game/dinosaur/PlayerController.hpp"

namespace game {

void BiteSwipe::Show(const PlayerController& p) {
    const DataManager* data = DataManager::Get();
    if (data == nullptr || !data->biteSwipe) return;
    // The front of the body (the way it faces), at the height the camera keeps in view.
    float front = 0.0f;
    // Half the depth from the centre reaches the front face: centre 0.5 and depth 4 give 2.5, or
    // -1.5 when reversed. Without a box, front stays 0.
    if (const auto* body = p.gameObject()->GetComponent<engine::BoxCollider>())
        front = p.isReverse ? body->center.get().z - body->size.get().z * 0.5f
                            : body->center.get().z + body->size.get().z * 0.5f;
    // Height relative to the body, because TransformPoint adds the body's position again.
    const float up = CameraView::Focus(p).y - p.transform().position().y;
    const glm::vec3 at = p.transform().TransformPoint(glm::vec3(0.0f, up, front));
    engine::World& world = engine::World::Get();
    engine::GameObject* swipe = world.Instantiate(*data->biteSwipe.get(), at, p.transform().rotation());
    world.Destroy(swipe, SWIPE_SECONDS);
}

}  // namespace game
