#pragma once
#include <string>
#include <vector>

#include "game/level/Mission.hpp"

namespace game {

// What makes a level's missions impossible to complete, one line each ("missions[2]: target 0 ..."); empty
// when they can all be done. A mission of a kind the game does not know never counts up, one with a target of
// 0 or less never counts as done, and a second mission of a kind is never reached, since each kind's counter
// belongs to the first mission of that kind.
std::vector<std::string> MissionProblems(const std::vector<Mission>& missions);

}  // namespace game
