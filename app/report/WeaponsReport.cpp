/*
 * Copies the weapon counters, as they stand when called, into one report block.
 */
#include "app/report/WeaponsReport.hpp"

#include <nlohmann/json.hpp>

#include "game/dinosaur/WeaponStats.hpp"

void AddWeaponsReport(nlohmann::ordered_json& report) {
    const game::WeaponStats& w = game::WeaponStats::Get();
    // What was destroyed is nested by kind, and no sum over the kinds is written.
    report["weapons"] = {{"pickedUp", w.pickedUp},
                         {"taken", w.taken},
                         {"shots", w.shots},
                         {"destroyed",
                          {{"buildings", w.buildings},
                           {"cars", w.cars},
                           {"people", w.people},
                           {"soldiers", w.soldiers},
                           {"tanks", w.tanks},
                           {"armyCars", w.armyCars}}}};
}
