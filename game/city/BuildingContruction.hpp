#pragma once
#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/city/BuildingWear.hpp"
#include "game/city/ContactRefusal.hpp"

namespace game {

// A destructible building: on the object tagged "House" that carries the building's collider, under the
// building unit (its parent) that is switched off at the end. Hits shake it and crash; the hit that takes
// its health below 0 brings it down: weapon drop (one in five), sinking, a big explosion, rubble, score
// and the building mission.
class BuildingContruction : public engine::Behaviour, public engine::ICollisionHandler {
public:
    static constexpr int WEAPON_DROP_PERCENT = 20;

    int health = 100;
    float time = 4.0f;  // the unit is switched off time x 0.5 s after the collapse
    int score = 100;
    bool isDead = false;
    ContactRefusal refusal;
    engine::Handle<engine::AudioSource> audioSource;
    glm::vec3 oriPos{0.0f};
    glm::vec3 modelPos{0.0f};  // the model child's local position at the start
    int maxHealth = 0;         // health on the first frame
    BuildingWear wear;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override { OnContact(c); }
    void OnCollisionStay(const engine::Collision& c) override { OnContact(c); }

    void GetHit(int damage);
    // The shake's completion: the model back where it stood on the block.
    void ReScale();

    static void Describe(engine::TypeBuilder<BuildingContruction>& t);

private:
    void OnContact(const engine::Collision& c);
    engine::Routine WaitToDisable(float seconds);
};

}  // namespace game
