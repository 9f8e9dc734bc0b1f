/*
 * Switches map places on and off from trigger events: Awake narrows the layers that can raise
 * them, LateUpdate carries the volume after the player, and both trigger callbacks resolve the
 * collider through PlaceOf.
 */
#include "game/level/ProcessMap.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/Layers.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerController.hpp"

namespace game {

namespace {
// A collider with a rigidbody counts as the body's object, which is where the tag is looked for;
// the child check keeps the callers' GetChild(0) in range.
engine::GameObject* PlaceOf(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    engine::GameObject* go = body != nullptr ? body->gameObject() : other.gameObject();
    return go->tag == TAG_PLACE && go->childCount() > 0 ? go : nullptr;
}
}  // namespace

void ProcessMap::Awake() {
    if (gameObject()->layer != PLACE_LAYER) return;
    for (int layer = 0; layer < engine::Physics::LAYER_COUNT; ++layer)
        if (layer != PLACE_LAYER) engine::Physics::IgnoreLayerCollision(PLACE_LAYER, layer);
}

// Height is left out of both move and distance: 3 m along x and 4 m along z make 5, which stays
// put with followStep 6. With 0 the test never holds.
void ProcessMap::LateUpdate() {
    if (!followPlayer) return;
    if (const PlayerController* p = PlayerController::Get()) {
        glm::vec3 at = p->transform().position();
        const glm::vec3 now = transform().position();
        at.y = now.y;
        // A wide volume is costly to move (the broadphase looks again at all it covers), so it follows
        // in steps of `followStep` metres.
        if (std::hypot(at.x - now.x, at.z - now.z) < followStep) return;
        transform().SetPosition(at);
    }
}

void ProcessMap::OnTriggerEnter(engine::Collider& other) {
    if (engine::GameObject* place = PlaceOf(other)) place->GetChild(0)->SetActive(true);
}

void ProcessMap::OnTriggerExit(engine::Collider& other) {
    if (engine::GameObject* place = PlaceOf(other)) place->GetChild(0)->SetActive(false);
}

void ProcessMap::Describe(engine::TypeBuilder<ProcessMap>& t) {
    t.Field("followPlayer", &ProcessMap::followPlayer).Field("followStep", &ProcessMap::followStep);
}

}  // namespace game
