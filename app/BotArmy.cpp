#include "app/BotArmy.hpp"

#include <algorithm>

#include "game/army/ArmyManager.hpp"
#include "game/army/ArmyVehicle.hpp"
#include "game/city/Vehicle.hpp"

namespace botarmy {

int Alive(const engine::GameObject& go, const std::string& tag) {
    if (tag == "People") {
        const auto* s = go.GetComponent<game::ArmyManager>();
        if (s == nullptr) return -1;
        return s->dying() ? 0 : 1;
    }
    if (tag == "ArmyCar" || tag == "Tank") {
        const auto* v = go.GetComponent<game::Vehicle>();
        return v != nullptr && !v->dead() ? 1 : 0;
    }
    return -1;
}

void WantedFor(game::TypeMission type, std::vector<std::string>& wanted) {
    auto add = [&wanted](const char* tag) {
        if (std::find(wanted.begin(), wanted.end(), tag) == wanted.end()) wanted.emplace_back(tag);
    };
    if (type == game::TypeMission::Soldier) add("People");
    if (type == game::TypeMission::Tank) add("Tank");
    if (type == game::TypeMission::ArmyCar) add("ArmyCar");
}

bool Threat(const engine::GameObject& go, float distance, bool soldiersMatter) {
    // A soldier in its range, or an army car in reach of its machine gun (its bursts hurt most).
    if (go.tag == "ArmyCar") return distance <= game::ArmyVehicle::RANGE + 5.0f;
    return soldiersMatter && distance <= game::ArmyManager::RANGE + 5.0f &&
           go.GetComponent<game::ArmyManager>() != nullptr;
}

float Weight(const engine::GameObject& go, float distance, bool soldiersMatter) {
    // A soldier or army car shooting at it is the first thing to stamp on; tanks are slow to crush, so
    // only when nothing else is near.
    if (Threat(go, distance, soldiersMatter)) return 0.4f;
    if (go.tag == "Tank") return 1.4f;
    return 1.0f;
}

}  // namespace botarmy
