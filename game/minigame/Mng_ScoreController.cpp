#include "game/minigame/Mng_ScoreController.hpp"

#include <string>

namespace game {

void Mng_ScoreController::SetScore(int value) {
    score = value;
    if (txtScore) txtScore->text = std::to_string(value);
}

}  // namespace game
