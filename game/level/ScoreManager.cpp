#include "game/level/ScoreManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/level/UIMapManager.hpp"

namespace game {

void ScoreManager::OnEnable() {
    if (Instance && Instance.Get() != this)
        engine::Destroy(gameObject());
    else
        Instance = this;
}

void ScoreManager::AddToCombo(int points) {
    curScore += points;
    if (UIMapManager* hud = UIMapManager::Get()) hud->CalculatorScore(curScore);
}

}  // namespace game
