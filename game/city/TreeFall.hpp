#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// A street or park tree that the dinosaur's body walks into: it snaps at the foot and falls away from
// the giant (to the side it stood on, as a shoved car goes), throwing out its "Debris" child (an
// inactive effect, shown when it goes) with a crack, and lies there for the rest of the level. Its
// trigger volume meets only the dinosaur's body (TREE_LAYER), so a park full of trees costs the physics
// nothing while the giant is elsewhere. No score and no mission: a tree is scenery.
class TreeFall : public engine::Behaviour, public engine::ITriggerHandler {
public:
    float fallDegrees = 84.0f;  // how far over it lies: a little short of flat, on its broken stump
    float fallSeconds = 0.9f;   // the fall, slow at first, the way a tree goes

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    bool fallen() const { return fallen_; }

    static void Describe(engine::TypeBuilder<TreeFall>& t);

private:
    engine::Routine Fall(glm::vec3 axis);

    glm::quat standing_{1.0f, 0.0f, 0.0f, 0.0f};
    bool fallen_ = false;
};

}  // namespace game
