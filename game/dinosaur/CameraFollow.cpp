#include "game/dinosaur/CameraFollow.hpp"

#include "engine/core/GameObject.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/WeaponItem.hpp"

namespace game {

void CameraFollow::LateUpdate() {
    const PlayerController* player = PlayerController::Get();
    if (player == nullptr) return;
    if (const WeaponItem* gun = player->Gun()) {
        if (gun->cam) transform().SetPosition(gun->cam->transform().position());
        return;
    }
    if (!player->cam) return;
    transform().SetPosition(player->cam->transform().position());
    transform().SetRotation(player->cam->transform().rotation());
}

}  // namespace game
