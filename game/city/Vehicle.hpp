#pragma once
#include <glm/vec3.hpp>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/city/ContactRefusal.hpp"
#include "game/city/Tumble.hpp"
#include "game/effects/SoundChannels.hpp"

namespace game {

// A ground vehicle that counts for missions and waves: contact hits (one a second), the hit shake and
// crash, score and the vehicle missions on the destroying hit, then the death: shake, explosion, a jump,
// the burning wreck (its first child) and switch-off. A vehicle taken again from a pool after its death
// comes back whole (see OnEnable). The dinosaur's body shoves it out of the way (Tumble), whatever
// the hit does.
class Vehicle : public engine::Behaviour, public engine::ICollisionHandler {
public:
    static constexpr float DEATH_JUMP_IMPULSE = 40.0f;
    static constexpr int FIRST_CRASH_CHANNEL = SoundChannel::FIRST_EFFECT;

    float speed = 5.0f;
    engine::Handle<engine::GameObject> Gun;
    float health = 100.0f;
    int starScore = 20;
    float maxHp = 100.0f;
    int wave = 0;  // the army wave that brought it; 3 counts for the sandbox re-arm

    void OnEnable() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionStay(const engine::Collision& c) override;
    void FixedUpdate() override;
    void GetHit(float damage);
    bool dead() const { return isDead; }
    bool tumbling() const { return tumble_.active(); }

    static void Describe(engine::TypeBuilder<Vehicle>& t);

protected:
    // The activation step: each activation runs the most derived one only.
    virtual void Activate();
    // Back from a pool after its death: alive again with its routines (the vehicle's own choice of how).
    virtual void Revive();
    // Each activation after the first, once revived if it had died.
    virtual void Resume() {}
    void HideWreck();
    engine::Routine Dead();
    // The dinosaur's body touches it: out of its way (Tumble).
    void Touched(const engine::GameObject& giant);

    bool isDead = false;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::GameObject> player;
    engine::Handle<engine::Rigidbody> rigid;
    float timeUpdate = 5.0f;
    engine::Handle<engine::NavMeshAgent> navMesh;
    engine::Handle<engine::AudioSource> audioSource;

private:
    ContactRefusal refusal_;
    Tumble tumble_;
    glm::vec3 oriPos_{0.0f};
    bool started_ = false;
};

}  // namespace game
