#include "game/dinosaur/CameraFollow.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/WeaponItem.hpp"

namespace game {

void CameraFollow::LateUpdate() {
    const PlayerController* player = PlayerController::Get();
    if (player == nullptr) return;
    const float dt = engine::Time::unscaledDeltaTime();
    if (const WeaponItem* gun = player->Gun()) {
        if (gun->cam)
            view.Place(transform(), *player, gun->cam->transform().position(), transform().rotation(), true, dt);
        return;
    }
    if (!player->cam) return;
    view.Place(transform(), *player, player->cam->transform().position(), player->cam->transform().rotation(), false,
               dt);
}

void CameraFollow::Describe(engine::TypeBuilder<CameraFollow>&) {}

}  // namespace game
