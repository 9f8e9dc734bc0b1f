#pragma once
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"

namespace game {

// What the dinosaur's weapons did in the running level, counted where it happens: a pick-up when the
// dinosaur takes one, a take when a slot puts one in its hand, a shot when a projectile or beam leaves,
// and a kill when a weapon's hit destroys the thing. The level controller clears it at each level start.
struct WeaponStats {
    int pickedUp = 0, taken = 0, shots = 0;
    int buildings = 0, cars = 0, people = 0, soldiers = 0, tanks = 0, armyCars = 0;

    // Pedestrians a weapon has killed: one lies dying for two seconds and may be hit again meanwhile.
    std::vector<engine::Handle<engine::GameObject>> killed;

    // Counts a weapon's kill of a pedestrian once; false when a weapon had already killed it.
    bool CountKill(engine::GameObject& person);

    static WeaponStats& Get();
    static void Reset() { Get() = WeaponStats{}; }
};

}  // namespace game
