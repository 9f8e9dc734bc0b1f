#pragma once
#include <array>
#include <cstddef>

#include "engine/scene/FieldsFwd.hpp"

namespace game {

enum class TypeMission : int { Car = 0, People = 1, Soldier = 2, Tank = 3, Building = 4, ArmyCar = 5 };

// One goal of a level: destroy or kill `target` things of a kind.
struct Mission {
    TypeMission type = TypeMission::Car;
    int target = 0;

    static void Describe(engine::RecordBuilder<Mission>& r);
};

// What the game knows of each mission kind. MISSION_KINDS holds one row per kind in the order of
// TypeMission, and everything kept per kind (the level's counters, the scene files' names, the HUD's
// texts, the run's report) is sized and read from it, so a new kind is one new row here.
struct MissionKindInfo {
    TypeMission type;
    const char* name;         // "Car": in scene files and the run's report
    const char* hudPrefix;    // "Car: "
    const char* panelPrefix;  // "Destroy Car: 0/"
};

inline constexpr std::array<MissionKindInfo, 6> MISSION_KINDS = {{
    {TypeMission::Car, "Car", "Car: ", "Destroy Car: 0/"},
    {TypeMission::People, "People", "People: ", "Kill People: 0/"},
    {TypeMission::Soldier, "Soldier", "Soldier: ", "Kill Soldier: 0/"},
    {TypeMission::Tank, "Tank", "Tank: ", "Destroy Tank: 0/"},
    {TypeMission::Building, "Building", "Building: ", "Destroy Building: 0/"},
    {TypeMission::ArmyCar, "ArmyCar", "Army Car: ", "Destroy Army Car: 0/"},
}};
inline constexpr int MISSION_KIND_COUNT = static_cast<int>(MISSION_KINDS.size());

constexpr bool MissionKindsInEnumOrder() {
    for (size_t i = 0; i < MISSION_KINDS.size(); ++i)
        if (static_cast<size_t>(MISSION_KINDS[i].type) != i) return false;
    return true;
}
static_assert(MissionKindsInEnumOrder(), "MISSION_KINDS rows follow the order of TypeMission");

// The row of a kind; null for a value outside the enumeration (a scene file may hold any number).
const MissionKindInfo* MissionInfo(int type);

}  // namespace game

template <>
struct engine::EnumNames<game::TypeMission> {
    static constexpr bool known = true;
    static constexpr std::array<const char*, game::MISSION_KIND_COUNT> names = [] {
        std::array<const char*, game::MISSION_KIND_COUNT> n{};
        for (size_t i = 0; i < n.size(); ++i) n[i] = game::MISSION_KINDS[i].name;
        return n;
    }();
};
