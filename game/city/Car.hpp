#pragma once
#include "engine/scene/Fields.hpp"
#include "game/city/Vehicle.hpp"

namespace game {

// A civil car: its full health is the scene's value.
class Car : public Vehicle {
public:
    static void Describe(engine::TypeBuilder<Car>& t) { t.Base<Vehicle>(); }

protected:
    void Activate() override { maxHp = health; }
};

}  // namespace game
