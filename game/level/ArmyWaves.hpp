#pragma once
#include <span>

#include "game/army/ArmyType.hpp"

namespace game {

// One line of a wave's plan: a unit requested in every batch up to `lastBatch` (-1: every batch), in the
// order the lines are listed, and whether it carries the wave-3 mark.
struct WaveUnit {
    ArmyType type;
    int lastBatch;
    bool marked;
};

struct WavePlan {
    int batches = 0;
    std::span<const WaveUnit> units;
};

// Seconds between two batches of a wave (and after the last one).
inline constexpr float WAVE_BATCH_SECONDS = 0.2f;

// The three waves of growing strength; an empty plan for any other number.
inline WavePlan ArmyWave(int wave) {
    using enum ArmyType;
    static constexpr WaveUnit FIRST[] = {
        {ambulance, 0, false}, {policeCar, 2, false}, {armySubmachine, -1, false}, {armyRife, -1, false}};
    static constexpr WaveUnit SECOND[] = {{ambulance, 0, false},
                                          {policeCar, 2, false},
                                          {armyCar, 2, false},
                                          {armySubmachine, -1, false},
                                          {armySniper, -1, false}};
    static constexpr WaveUnit THIRD[] = {{ambulance, 0, true}, {helicopter, 0, false}, {tank, 1, true},
                                         {policeCar, 2, true}, {armyCar, 2, true},     {armySubmachine, -1, true},
                                         {armyRife, -1, true}, {armySniper, -1, true}, {armyRPG, -1, true}};
    switch (wave) {
        case 1:
            return {5, FIRST};
        case 2:
            return {8, SECOND};
        case 3:
            return {10, THIRD};
        default:
            return {};
    }
}

}  // namespace game
