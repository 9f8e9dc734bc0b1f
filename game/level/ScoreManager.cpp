/*
 * Adds hit points to the open combo and passes the running sum, not the single hit, to the HUD.
 */
#include "game/level/ScoreManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/Fields.hpp"
#include "game/level/UIMapManager.hpp"

namespace game {

// A second instance destroys its whole object; the registered one may be enabled again.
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

void ScoreManager::Describe(engine::TypeBuilder<ScoreManager>& t) {
    t.Field("curScore", &ScoreManager::curScore).Field("totalScore", &ScoreManager::totalScore);
}

}  // namespace game
