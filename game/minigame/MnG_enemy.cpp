/*
 * Keeps the chasing vehicle at a set distance behind the runner, reading the camera's isShowCar to
 * choose between closing up and dropping back.
 */
#include "game/minigame/MnG_enemy.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"
#include "game/minigame/MnG_PlayerController.hpp"
#include "game/minigame/Mng_CameraFollow.hpp"

namespace game {

void MnG_enemy::Update() {
    const MnG_PlayerController* runner = MnG_PlayerController::Get();
    if (runner == nullptr) return;
    const float x = runner->transform().position().x;
    const Mng_CameraFollow* cam = Mng_CameraFollow::Get();
    // The runner moves on, so the slide is aimed afresh each frame: at x = 100 the target is 93
    // while warned and 85 afterwards.
    move_.Kill();
    if (cam != nullptr && cam->isShowCar) {
        move_ = engine::Tweens::MoveX(transform(), x - CLOSE, 0.3f);
        return;
    }
    move_ = engine::Tweens::MoveX(transform(), x - FAR, 1.0f);
    countDown -= engine::Time::deltaTime();
    if (countDown < 0.0f) {
        move_.Kill();
        gameObject()->SetActive(false);
    }
}

void MnG_enemy::Describe(engine::TypeBuilder<MnG_enemy>& t) { t.Field("countDown", &MnG_enemy::countDown); }

}  // namespace game
