#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// On an effect template: plays the effect at each activation and puts the object away 1 s later.
class ParticleController : public engine::Behaviour {
public:
    void OnEnable() override;
    static void Describe(engine::TypeBuilder<ParticleController>&);

private:
    engine::Routine WaitToDisable();
};

}  // namespace game
