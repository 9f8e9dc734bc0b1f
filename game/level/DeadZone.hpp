#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// A trigger under the map: whatever falls into it is put back at height 1 where it fell, (x, 1, z).
// A falling body also loses its downward speed there, so that it lands instead of falling on.
class DeadZone : public engine::Behaviour, public engine::ITriggerHandler {
public:
    static constexpr float RESPAWN_HEIGHT = 1.0f;

    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeBuilder<DeadZone>&);
};

}  // namespace game
