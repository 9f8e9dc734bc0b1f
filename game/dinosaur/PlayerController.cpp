#include "game/dinosaur/PlayerController.hpp"

#include "game/level/MapController.hpp"
#include "game/level/UIMapManager.hpp"

namespace game {

void PlayerController::Start() { Instance = this; }

void PlayerController::GetHit(float damage) {
    const MapController* map = MapController::Get();
    if (isDead || (map != nullptr && map->isGameOver)) return;
    health -= damage;
    UIMapManager* hud = UIMapManager::Get();
    if (hud != nullptr) {
        hud->SetHpUI(health);
        if (hud->splashBlood) hud->splashBlood->SetTrigger("Splash");
    }
    // Exactly 0 counts as dead.
    if (health <= 0.0f) {
        isDead = true;
        StartRoutine(ShowPanelGameOver());
    }
}

engine::Routine PlayerController::ShowPanelGameOver() {
    co_await engine::Wait{2.0f};
    if (UIMapManager* hud = UIMapManager::Get()) hud->GameOver();
}

}  // namespace game
