#include "game/level/ScoreManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace game {

void ScoreManager::OnEnable() {
    if (Instance && Instance.Get() != this)
        engine::Destroy(gameObject());
    else
        Instance = this;
}

}  // namespace game
