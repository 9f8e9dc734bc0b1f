#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// Shows the contents (first child) of each "Place" while the place is inside its trigger volume and
// hides them once it leaves, so far parts of a map cost nothing. With `followPlayer` the volume is
// carried along with the dinosaur. A volume on PLACE_LAYER (with its places there too) sees only what
// is on that layer.
class ProcessMap : public engine::Behaviour, public engine::ITriggerHandler {
public:
    bool followPlayer = false;
    float followStep = 0.0f;  // metres the dinosaur moves before a following volume catches up; 0: every frame

    void Awake() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder<ProcessMap>& t);
};

}  // namespace game
