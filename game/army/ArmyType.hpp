#pragma once
#include <array>
#include <string_view>

#include "engine/scene/FieldsFwd.hpp"

namespace game {

// The kinds of army unit, one pool and one template each. The int values are stored in scene data and
// index the pools: keep the order.
enum class ArmyType : int {
    helicopter = 0,
    tank = 1,
    armyCar = 2,
    policeCar = 3,
    ambulance = 4,
    armyRPG = 5,
    armyRife = 6,
    armySniper = 7,
    armySubmachine = 8,
    armyShotgun = 9,
};

inline constexpr int ARMY_TYPE_COUNT = 10;

// True for the four kinds that walk and shoot (an ArmyManager on the unit).
constexpr bool IsSoldier(ArmyType t) { return static_cast<int>(t) >= static_cast<int>(ArmyType::armyRPG); }

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::ArmyType> {
    static constexpr bool known = true;
    static constexpr std::array<std::string_view, 10> names{"helicopter",     "tank",       "armyCar",  "policeCar",
                                                            "ambulance",      "armyRPG",    "armyRife", "armySniper",
                                                            "armySubmachine", "armyShotgun"};
};
}  // namespace engine
