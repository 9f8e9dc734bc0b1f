#include "game/level/ProcessMap.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerController.hpp"

namespace game {

namespace {
engine::GameObject* PlaceOf(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    engine::GameObject* go = body != nullptr ? body->gameObject() : other.gameObject();
    return go->tag == TAG_PLACE && go->childCount() > 0 ? go : nullptr;
}
}  // namespace

void ProcessMap::LateUpdate() {
    if (!followPlayer) return;
    if (const PlayerController* p = PlayerController::Get()) {
        glm::vec3 at = p->transform().position();
        at.y = transform().position().y;
        transform().SetPosition(at);
    }
}

void ProcessMap::OnTriggerEnter(engine::Collider& other) {
    if (engine::GameObject* place = PlaceOf(other)) place->GetChild(0)->SetActive(true);
}

void ProcessMap::OnTriggerExit(engine::Collider& other) {
    if (engine::GameObject* place = PlaceOf(other)) place->GetChild(0)->SetActive(false);
}

void ProcessMap::Describe(engine::TypeBuilder<ProcessMap>& t) { t.Field("followPlayer", &ProcessMap::followPlayer); }

}  // namespace game
