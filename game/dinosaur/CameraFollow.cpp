/*
 * Each frame this fits the camera's field of view to the screen and gives CameraView a place to
 * stand: the held weapon's anchor as it is, or the dinosaur's anchor stepped back by
 * CameraFraming.
 */
#include "game/dinosaur/CameraFollow.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Fields.hpp"
#include "game/dinosaur/CameraFraming.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/WeaponItem.hpp"

namespace game {

void CameraFollow::LateUpdate() {
    const PlayerController* player = PlayerController::Get();
    if (player == nullptr) return;
    // Unscaled, so easing and shake keep their pace while a hit-stop slows game time.
    const float dt = engine::Time::unscaledDeltaTime();
    const glm::ivec2 screen = engine::Input::Get().screenSize();
    const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 0.0f;
    if (auto* cam = gameObject()->GetComponent<engine::Camera>()) {
        // Read only once, since the next line overwrites the camera's value; reading it each frame
        // would widen an already widened field.
        if (sceneField_ < 0.0f) sceneField_ = cam->fieldOfView;
        cam->fieldOfView = CameraFraming::FieldOfView(sceneField_, aspect);
    }
    if (const WeaponItem* gun = player->Gun()) {
        if (gun->cam)
            view.Place(transform(), *player, gun->cam->transform().position(), transform().rotation(), true, dt);
        // A weapon without an anchor leaves the camera where it stands.
        return;
    }
    if (!player->cam) return;
    const glm::vec3 wanted =
        CameraFraming::Wanted(player->transform().position(), player->cam->transform().position(), aspect);
    view.Place(transform(), *player, wanted, player->cam->transform().rotation(), false, dt);
}

void CameraFollow::Describe(engine::TypeBuilder<CameraFollow>&) {}

}  // namespace game
