#pragma once
#include "engine/scene/FieldsFwd.hpp"
#include "game/city/Vehicle.hpp"

namespace game {

// A civil car: its full health is the scene's value.
class Car : public Vehicle {
public:
    static void Describe(engine::TypeBuilder<Car>& t);

protected:
    void Activate() override { maxHp = health; }
};

}  // namespace game
