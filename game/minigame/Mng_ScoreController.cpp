/*
 * Sets the run's score and, when a label is linked, rewrites its text in the same call; without
 * one the number is still stored.
 */
#include "game/minigame/Mng_ScoreController.hpp"

#include <string>

#include "engine/scene/Fields.hpp"

namespace game {

void Mng_ScoreController::SetScore(int value) {
    score = value;
    if (txtScore) txtScore->text = std::to_string(value);
}

void Mng_ScoreController::Describe(engine::TypeBuilder<Mng_ScoreController>& t) {
    t.Field("txtScore", &Mng_ScoreController::txtScore).Field("score", &Mng_ScoreController::score);
}

}  // namespace game
