#pragma once
#include "engine/scene/FieldsFwd.hpp"

namespace game {

enum class TypeMission : int { Car = 0, People = 1, Soldier = 2, Tank = 3, Building = 4, ArmyCar = 5 };

// One goal of a level: destroy or kill `target` things of a kind.
struct Mission {
    TypeMission type = TypeMission::Car;
    int target = 0;

    static void Describe(engine::RecordBuilder<Mission>& r);
};

// Texts and counters per mission kind; null for a value outside the enumeration.
struct MissionKindInfo {
    const char* hudPrefix;    // "Car: "
    const char* panelPrefix;  // "Destroy Car: 0/"
};
const MissionKindInfo* MissionInfo(int type);

}  // namespace game

template <>
struct engine::EnumNames<game::TypeMission> {
    static constexpr bool known = true;
    static constexpr std::array<const char*, 6> names = {"Car", "People", "Soldier", "Tank", "Building", "ArmyCar"};
};
