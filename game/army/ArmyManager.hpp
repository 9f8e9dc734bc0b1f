#pragma once
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/effects/SoundChannels.hpp"

namespace game {

// A soldier of the army waves (tag "People"). It walks at the dinosaur on the navigation mesh and, once
// within RANGE, stands and shoots every `timeToReload` seconds for SHOT_DAMAGE, no projectile. Trampled
// by the dinosaur it scores, counts for the soldier mission (and the wave-3 counter when `wave` is 3),
// falls and goes back to its pool 2 s later. A weapon kill goes through Dead() instead: it falls and goes
// back the same way, with no score and no count.
//
// Taken again from its pool, a soldier is a fresh member of the new wave: alive, its decisions running,
// its agent walking.
class ArmyManager : public engine::Behaviour, public engine::ICollisionHandler {
public:
    static constexpr float RANGE = 20.0f;         // metres; exactly 20 still shoots
    static constexpr float SHOT_DAMAGE = 40.0f;   // health per shot
    static constexpr int POINTS = 10;             // for a trampled soldier
    static constexpr float DEATH_SECONDS = 2.0f;  // from "die" to back in the pool
    static constexpr int FIRST_GUN_CHANNEL = SoundChannel::FIRST_SOLDIER_GUN;
    static constexpr int LAST_GUN_CHANNEL = SoundChannel::LAST_SOLDIER_GUN;

    float speed = 3.5f;  // kept for the scene data; the agent's own speed applies
    int wave = 0;        // the army wave that brought it; 3 counts for the dinosaur's wave-3 counter

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override;

    // Launches WaitToDead: how a weapon kills a soldier (no score, no mission, no wave-3 count).
    void Dead();
    // The dying routine: "die", then back to the pool DEATH_SECONDS later. Launch it on this soldier
    // (StartRoutine(soldier.WaitToDead()) or Dead()).
    engine::Routine WaitToDead();

    bool dead() const { return isDead; }   // trampled
    bool dying() const { return dying_; }  // trampled or killed by a weapon, not yet back in the pool
    float reloadSeconds() const { return timeToReload; }
    void SetReloadSeconds(float s) { timeToReload = s; }

    static void Describe(engine::TypeBuilder<ArmyManager>& t);

private:
    engine::Routine Movement();
    engine::Routine WaitToReload();
    void Shoot();
    void Revive();

    bool isHasReload = true;
    float timeToReload = 1.2f;  // seconds between two decisions, so between two shots
    engine::Handle<engine::Animator> anim;
    bool isDead = false;
    engine::Handle<engine::GameObject> player;
    engine::Handle<engine::NavMeshAgent> navMesh;
    engine::Handle<engine::AudioSource> audioSource;

    bool dying_ = false;
    bool started_ = false;  // its first frame has run: later activations pick the routines up themselves
};

}  // namespace game
