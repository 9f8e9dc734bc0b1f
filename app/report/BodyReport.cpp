/*
 * Copies four figures from the shared BodyStats into the report as they stand at the call; nothing
 * is computed here.
 */
#include "app/report/BodyReport.hpp"

#include <nlohmann/json.hpp>

#include "game/city/Tumble.hpp"

void AddBodyReport(nlohmann::ordered_json& report) {
    const game::BodyStats& b = game::BodyStats::Get();
    report["body"] = {{"carsShoved", b.carsShoved},
                      {"shovedFarthest", b.shovedFarthest},
                      {"shovedHighest", b.shovedHighest},
                      {"treesFelled", b.treesFelled}};
}
