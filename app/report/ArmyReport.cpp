/*
 * Copies the run's counters from the shared ArmyStats into the report. The block is a snapshot, so
 * the call belongs after the last event that should count. Five soldier types are folded into one
 * figure, while each kind of vehicle keeps its own.
 */
#include "app/report/ArmyReport.hpp"

#include <nlohmann/json.hpp>

#include "game/army/ArmyStats.hpp"

namespace app {

void AddArmyReport(nlohmann::ordered_json& report) {
    using game::ArmyType;
    const game::ArmyStats& s = game::ArmyStats::Get();
    // The enum's value is the index into spawned, so the array needs a slot for each type asked
    // for here.
    auto n = [&s](ArmyType t) { return s.spawned[static_cast<size_t>(t)]; };
    const int soldiers = n(ArmyType::armyRPG) + n(ArmyType::armyRife) + n(ArmyType::armySniper) +
                         n(ArmyType::armySubmachine) + n(ArmyType::armyShotgun);
    nlohmann::ordered_json spawned = {{"soldiers", soldiers},
                                      {"policeCars", n(ArmyType::policeCar)},
                                      {"ambulances", n(ArmyType::ambulance)},
                                      {"armyCars", n(ArmyType::armyCar)},
                                      {"tanks", n(ArmyType::tank)},
                                      {"helicopters", n(ArmyType::helicopter)}};
    report["army"] = {{"waves", s.waves},
                      {"spawned", std::move(spawned)},
                      {"shots", s.shots},
                      {"hitsOnPlayer", s.hitsOnPlayer},
                      {"damageToPlayer", s.damageToPlayer},
                      {"met", s.met}};
}

}  // namespace app
