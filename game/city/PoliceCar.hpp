#pragma once
#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/city/Vehicle.hpp"

namespace game {

// A police car of the army waves: a siren on arrival, and it chases the dinosaur until within 30 m.
class PoliceCar : public Vehicle {
public:
    static constexpr float STOP_DISTANCE = 30.0f;

    void Start() override;
    static void Describe(engine::TypeBuilder<PoliceCar>& t);

protected:
    void Activate() override;
    void Resume() override;
    engine::Routine Movement();
};

}  // namespace game
