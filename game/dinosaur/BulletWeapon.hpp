#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// What every weapon effect (projectile or beam) shares: its damage numbers and the one set of rules by
// which it damages a tagged target. The kinds only say how they fly or burn (Shoot) and when they hit.
class BulletWeapon : public engine::Behaviour {
public:
    float damage = 0.0f;       // per hit, handed to buildings and vehicles (cut to a whole number)
    float force = 0.0f;        // launch strength: a bullet's speed (m/s), a fireball's or rocket's impulse factor
    float forceDamage = 0.0f;  // push factor on a hit target's body
    std::string soundShoot;    // launch sound (bullets)
    engine::Handle<engine::Rigidbody> rigid;  // the body pushed by the last hit

    // Launches at, or aims at, the aim marker.
    virtual void Shoot(engine::Handle<engine::GameObject> target);
    // Applies the hit rules to one touched object, by its tag.
    void Hit(engine::GameObject* target);

    // The dinosaur or anything on it: a weapon never hits the one who carries it.
    static bool IsShooter(const engine::GameObject& go);
    // Damage as buildings and vehicles take it: cut toward zero (12.9 takes 12, -3.7 takes -3).
    static int WholeDamage(float damage) { return static_cast<int>(damage); }

    static void Describe(engine::TypeBuilder<BulletWeapon>& t);

protected:
    // Plays a clip once on the dinosaur's effect channel.
    static void PlayOnEffectChannel(const std::string& clip);
    // Turns the object so that its forward axis points at `at`.
    void Face(const glm::vec3& at);

private:
    void Push(engine::GameObject& target);
};

// A soldier, as the hit rules see one: a person who carries the army's manager. Its death routine is
// the army's own; a weapon kill gives no score and no soldier count. KillSoldier is false when the
// soldier was already falling.
bool IsSoldier(const engine::GameObject& person);
bool KillSoldier(engine::GameObject& soldier);

}  // namespace game
