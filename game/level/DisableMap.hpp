#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// A one-shot sorter: what overlaps its trigger volume at the level's first physics step (buildings,
// props, cars, people, trees) moves under the region object `parent`; then the volume and the sorter
// remove themselves. Its object needs a kinematic Rigidbody so that static scenery meets it too.
class DisableMap : public engine::Behaviour, public engine::ITriggerHandler {
public:
    engine::Handle<engine::GameObject> parent;

    void OnTriggerEnter(engine::Collider& other) override;
    // Whether a map object of this tag is sorted.
    static bool Sorted(const std::string& tag);

    static void Describe(engine::TypeBuilder<DisableMap>& t);

private:
    engine::Routine RemoveSoon();
};

}  // namespace game
