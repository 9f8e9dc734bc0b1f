/*
 * Keeps one shared record and counts a pedestrian's death once.
 */
#include "game/dinosaur/WeaponStats.hpp"

namespace game {

bool WeaponStats::CountKill(engine::GameObject& person) {
    // Handles to destroyed pedestrians are dropped first, keeping the list short.
    std::erase_if(killed, [](const auto& h) { return !h; });
    for (const auto& h : killed)
        if (h.Get() == &person) return false;
    killed.emplace_back(&person);
    ++people;
    return true;
}

WeaponStats& WeaponStats::Get() {
    static WeaponStats stats;
    return stats;
}

}  // namespace game
