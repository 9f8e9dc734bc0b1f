#include "game/minigame/Mng_CameraFollow.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/scene/Fields.hpp"
#include "game/minigame/MnG_PlayerController.hpp"

namespace game {

void Mng_CameraFollow::Update() {
    const MnG_PlayerController* runner = MnG_PlayerController::Get();
    if (runner == nullptr) return;
    const float x = runner->transform().position().x - (isShowCar ? BEHIND_WITH_CAR : BEHIND);
    // A fresh short tween every frame eases the camera after the runner; the last one is dropped so
    // only one moves it.
    follow_.Kill();
    follow_ = engine::Tweens::MoveX(transform(), x, EASE_SECONDS);
}

void Mng_CameraFollow::Shake(float duration, const glm::vec3& strength) {
    engine::GameObject* target = shake ? shake.Get() : gameObject();
    // A shake still running is finished first, so the camera settles where it rests.
    shake_.Kill(true);
    shake_ = engine::Tweens::ShakePosition(target->transform(), duration, strength, 10, 90.0f, false, true);
}

void Mng_CameraFollow::Describe(engine::TypeBuilder<Mng_CameraFollow>& t) {
    t.Field("isShowCar", &Mng_CameraFollow::isShowCar).Field("shake", &Mng_CameraFollow::shake);
}

}  // namespace game
