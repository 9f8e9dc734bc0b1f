#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// A trigger volume in each track block: the runner crossing it moves the oldest block to the front.
class MnG_PosDetect : public engine::Behaviour, public engine::ITriggerHandler {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::TypeBuilder<MnG_PosDetect>&);
};

}  // namespace game
