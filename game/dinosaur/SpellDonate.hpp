#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// On a health spell's collider object: the health it gives.
class SpellDonate : public engine::Behaviour {
public:
    float hpDonate = 0.0f;
    static void Describe(engine::TypeBuilder<SpellDonate>& t);
};

}  // namespace game
