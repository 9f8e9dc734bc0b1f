/*
 * Tells the game controller to lay the track further when the runner enters this trigger.
 */
#include "game/minigame/MnG_PosDetect.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/Tags.hpp"
#include "game/minigame/MnG_GameController.hpp"

namespace game {

void MnG_PosDetect::OnTriggerEnter(engine::Collider& other) {
    // The runner's tag is read from the object holding the rigidbody, as the collider itself may
    // belong to a child.
    const engine::Rigidbody* body = other.attachedRigidbody();
    const engine::GameObject* go = body != nullptr ? body->gameObject() : other.gameObject();
    if (go->tag != TAG_PLAYER) return;
    if (MnG_GameController* game = MnG_GameController::Get()) game->BuildMap();
}

void MnG_PosDetect::Describe(engine::TypeBuilder<MnG_PosDetect>&) {}

}  // namespace game
