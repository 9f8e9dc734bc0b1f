/*
 * Goes through a level's missions once, in order, and gathers a readable line for each reason one
 * cannot be finished. One mission can yield several lines.
 */
#include "game/level/MissionChecks.hpp"

#include <fmt/format.h>

namespace game {

std::vector<std::string> MissionProblems(const std::vector<Mission>& missions) {
    std::vector<std::string> problems;
    for (size_t i = 0; i < missions.size(); ++i) {
        const Mission& m = missions[i];
        const int kind = static_cast<int>(m.type);
        if (MissionInfo(kind) == nullptr)
            problems.push_back(fmt::format("missions[{}]: unknown kind {}; it can never be completed", i, kind));
        if (m.target <= 0)
            problems.push_back(
                fmt::format("missions[{}]: target {} is not a positive count; it can never be completed", i, m.target));
        // Stops at the earliest match: with kinds Car, Tank, Car, Car, both missions[2] and
        // missions[3] are reported against missions[0].
        for (size_t k = 0; k < i; ++k)
            if (missions[k].type == m.type) {
                problems.push_back(fmt::format(
                    "missions[{}]: a second mission of the kind of missions[{}]; it can never be completed", i, k));
                break;
            }
    }
    return problems;
}

}  // namespace game
