#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "game/level/Mission.hpp"

// What the bot knows of the army: which of its units still count as targets, which mission kinds they
// serve, and how much nearer a soldier in firing range seems (it tramples the ones shooting at it first).
namespace botarmy {

// 1 or 0 for an army unit that is alive or not; -1 for anything that is not the army's.
int Alive(const engine::GameObject& go, const std::string& tag);
// The tags the bot looks for to advance a mission of `type`; adds nothing for kinds the city serves.
void WantedFor(game::TypeMission type, std::vector<std::string>& wanted);
// The bot's distance weight for `go` at `distance` metres: soldiers in range count as much nearer.
float Weight(const engine::GameObject& go, float distance, bool soldiersMatter = true);
// True for a soldier or army car within its firing range of `from`: worth turning to while no mission
// needs it. Soldiers count only while `soldiersMatter` (their mission is open, or the dinosaur is worn
// down); a lone soldier's shots do less harm than the time it takes to chase every one of them.
bool Threat(const engine::GameObject& go, float distance, bool soldiersMatter = true);

}  // namespace botarmy
