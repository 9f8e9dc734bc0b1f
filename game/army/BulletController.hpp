#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace engine {
class ParticleSystem;
}

namespace game {

// An enemy bullet, rocket or shell: a child of its shooter with a body, a trigger collider and a trail
// (a particle system on it or below it). It rests inactive at its place under the shooter, which is its
// pool. Activated and launched by Attack, it flies through the tags of PassesThrough and ends its flight
// on anything else with a small explosion; only the dinosaur takes `damage`. It is back at rest,
// inactive, RETURN_SECONDS after a strike, or `timeAlive` (+ RETURN_SECONDS) after its activation.
class BulletController : public engine::Behaviour, public engine::ITriggerHandler {
public:
    static constexpr float RETURN_SECONDS = 0.05f;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Launches the bullet at `target` (an impulse of `speed` toward it). The shooter activates it first;
    // a bullet still in flight gets another push.
    void Attack(engine::GameObject& target);
    // Tags a bullet flies through.
    static bool PassesThrough(const std::string& tag);

    float Damage() const { return damage; }
    const glm::vec3& restPosition() const { return originalpos; }
    bool flying() const { return flying_; }

    static void Describe(engine::TypeBuilder<BulletController>& t);

private:
    engine::Routine SetPosAgain();
    engine::Routine DisableBullet();
    void Trail(bool on);
    void Collide(bool on);

    float damage = 50.0f;
    float speed = 40.0f;     // strength of the launching impulse
    float timeAlive = 3.0f;  // seconds after activation before it returns by itself
    engine::Handle<engine::Rigidbody> rigid;
    glm::vec3 originalpos{0.0f};
    bool flying_ = false;
    // The trail's particle systems, found once: a shot must not search (or allocate) each time.
    std::vector<engine::Handle<engine::ParticleSystem>> trails_;
    bool trailsFound_ = false;
};

}  // namespace game
