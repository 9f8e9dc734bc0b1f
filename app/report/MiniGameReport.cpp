/*
 * Counts a city scene's contents once and later writes them, with the runner and sandbox figures,
 * into the run's report. The census is kept in file-level state, so it describes the scene as it
 * was first seen, not what is left when the report is written. Its calls must therefore come
 * during play, before the report is built. The runner's figures and the sandbox's placed people
 * are read live at report time instead.
 */
#include "app/report/MiniGameReport.hpp"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/World.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/Vehicle.hpp"
#include "game/city/VehicleManager.hpp"
#include "game/core/DataManager.hpp"
#include "game/level/CustomMap.hpp"
#include "game/level/MapController.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/MnG_PlayerController.hpp"
#include "game/minigame/Mng_ScoreController.hpp"

namespace report {

namespace {

struct Census {
    int buildings = 0, vehicles = 0, people = 0;
};
std::optional<Census> census;
// The scene last counted, kept only to compare addresses; nothing is read through it.
const engine::Scene* censusScene = nullptr;
// The sandbox's countdown as its set-up gave it to the level, read when the census is taken.
std::optional<int> sandboxSeconds;

// Depth first, parent before children. Inactive objects are visited too, so a visitor that wants
// active ones must test for itself.
template <class F>
void Walk(const engine::GameObject& go, const F& visit) {
    visit(go);
    for (const auto& c : go.children()) Walk(*c, visit);
}

}  // namespace

void TakeCityCensus() {
    const game::MapController* map = game::MapController::Get();
    engine::Scene& scene = engine::World::Get().activeScene();
    // The map is tested before the scene is remembered, so a scene without a map yet is tried
    // again on the next call.
    if (map == nullptr || censusScene == &scene) return;
    censusScene = &scene;
    Census c;
    for (const auto& root : scene.roots()) {
        Walk(*root, [&](const engine::GameObject& go) {
            if (!go.activeInHierarchy()) return;
            if (go.GetComponent<game::BuildingContruction>() != nullptr) ++c.buildings;
            // One object carrying both components still counts as one vehicle.
            if (go.GetComponent<game::Vehicle>() != nullptr || go.GetComponent<game::VehicleManager>() != nullptr)
                ++c.vehicles;
            if (go.GetComponent<game::PeopleManager>() != nullptr) ++c.people;
        });
    }
    census = c;
    // Cleared first, so a level counted after a sandbox doesn't keep the sandbox's time.
    sandboxSeconds.reset();
    const game::DataManager* data = game::DataManager::Get();
    if (map->isCustomMap && data != nullptr && data->listVariableCustomMap &&
        data->listVariableCustomMap->count("Time") != 0)
        sandboxSeconds = data->listVariableCustomMap->at("Time");
}

void AddMiniGameReport(nlohmann::ordered_json& r) {
    using game::MnG_PlayerController;
    if (game::MnG_GameController::Get() != nullptr) {
        const auto* score = game::Mng_ScoreController::Get();
        const auto* data = game::DataManager::Get();
        const auto* runner = MnG_PlayerController::Get();
        // The stats are static and need no live player: with no runner, "speed" is 0 but
        // "topSpeed" still holds.
        const auto& s = MnG_PlayerController::stats;
        r["runner"] = {{"score", score != nullptr ? score->Score() : 0},
                       {"best", data != nullptr ? data->BestScore(game::MnG_GameController::Get()->level) : 0},
                       {"distance", static_cast<int>(s.distance)},
                       {"laneChanges", s.laneChanges},
                       {"deaths", s.deaths},
                       {"continues", game::MnG_GameController::continues},
                       {"speed", runner != nullptr ? runner->speed : 0.0f},
                       {"topSpeed", s.topSpeed}};
    }
    const game::MapController* map = game::MapController::Get();
    if (map != nullptr && map->isCustomMap) {
        int placed = 0;
        for (const auto& root : engine::World::Get().activeScene().roots())
            Walk(*root, [&](const engine::GameObject& go) {
                // Sums over inactive objects as well, unlike the census.
                if (const auto* cm = go.GetComponent<game::CustomMap>()) placed += cm->placed;
            });
        // With a stored "Time" of 90 the report says 90; without one it falls back to the map's
        // own secondPerMap.
        r["sandbox"] = {{"people", placed}, {"seconds", sandboxSeconds.value_or(map->secondPerMap)}};
    }
    if (census && map != nullptr)
        r["city"] = {{"buildings", census->buildings}, {"vehicles", census->vehicles}, {"people", census->people}};
}

}  // namespace report
