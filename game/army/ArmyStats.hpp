#pragma once
#include <array>
#include <unordered_map>
#include <vector>

#include "game/army/ArmyType.hpp"

namespace engine {
class GameObject;
}

namespace game {

class PlayerController;

// What the army did in the running level, counted where it happens: a unit when the factory hands it
// out, a shot where it is fired, a hit and its damage where the dinosaur's health goes down. The level
// controller clears it when a level starts; the run report reads it.
struct ArmyStats {
    std::vector<int> waves;  // wave numbers in the order they started
    std::array<int, ARMY_TYPE_COUNT> spawned{};
    int shots = 0;
    int hitsOnPlayer = 0;
    double damageToPlayer = 0.0;
    // Wave numbers, in the order it happened, whose units first hit the dinosaur: the waves it met.
    std::vector<int> met;
    // The wave that last brought each unit into play (a pooled unit may come back with a later one).
    std::unordered_map<const engine::GameObject*, int> waveOf;

    static ArmyStats& Get();
    static void Reset() {
        ArmyStats& s = Get();
        s = ArmyStats{};
        s.waves.reserve(3);  // a level has three waves: the first hit of each adds nothing to the heap
        s.met.reserve(3);
    }

    // One shot fired at the dinosaur.
    static void Shot() { Get().shots += 1; }
    // `damage` dealt to the dinosaur through its GetHit; counts as a hit only when its health went down
    // (a dead dinosaur or an ended level takes none).
    // `shooter` is the unit that fired, or an object under it (a helicopter's rocket); its wave counts
    // as met.
    static void HitPlayer(PlayerController& player, float damage, const engine::GameObject* shooter = nullptr);
    // `unit` has just come into play with `wave`.
    static void Called(const engine::GameObject& unit, int wave) { Get().waveOf[&unit] = wave; }
};

}  // namespace game
