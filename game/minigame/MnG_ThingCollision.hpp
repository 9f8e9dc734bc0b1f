#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// A thing on the runner's track (car, barrier, prop): knocked by the runner it scores once, may explode,
// flies off under physics and, when it respawns, goes back to its slot a while after it lands.
class MnG_ThingCollision : public engine::Behaviour, public engine::ICollisionHandler {
public:
    static constexpr int WALK_SPEED = 7;  // m/s of a moving thing; people walk at 1

    bool isRespawn = false;
    float timeRespawn = 3.0f;
    bool isExplose = false;  // explodes when knocked; its first child is the burning effect
    bool isMoving = false;   // walks along its facing direction
    bool isCall = false;     // knocked and scored; cleared when it returns
    int speed = WALK_SPEED;
    glm::vec3 pos{0.0f};  // local position and rotation at creation: where it returns to
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    bool ignoreFirst = false;  // the first physical contact of its life has passed
    bool isDead = false;       // knocked while walking: it walks no more until activated anew

    // The create, activate and contact steps.
    void Awake() override;
    void OnEnable() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void Update() override;

    // The runner's push.
    void Force(float force, const glm::vec3& dir);

    static void Describe(engine::TypeBuilder<MnG_ThingCollision>& t);

protected:
    engine::Handle<engine::Rigidbody> myRigid;
    engine::Handle<engine::Collider> col;

private:
    engine::Routine Respawn();
    bool returning_ = false;  // its return routine is waiting
};

}  // namespace game
