#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/scene/FieldsFwd.hpp"

namespace game {

// A loose prop's score: once per hit until it returns to its place (when it respawns at all). The push
// and the gas tank's fire are the dinosaur's doing.
class ThingCollision : public engine::Behaviour, public engine::ICollisionHandler {
public:
    static constexpr int POINTS = 10, POINTS_5 = 5, POINTS_GAS = 50;

    bool isRespawn = false;
    float timeRespawn = 10.0f;
    bool isCall = false;
    glm::vec3 pos{0.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void GetAttack();

    static void Describe(engine::TypeBuilder<ThingCollision>& t);

private:
    engine::Routine Respawn();
};

}  // namespace game
