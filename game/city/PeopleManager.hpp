#pragma once
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/physics/ITriggerHandler.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/effects/SoundChannels.hpp"

namespace game {

// A pedestrian (tag "People"): stands until the dinosaur's fear range comes round it, then screams and
// runs away (its "run" clip carries it), re-aiming every 2 s; trampled, it is flung, dies, counts for the
// people mission and is gone 2 s later.
class PeopleManager : public engine::Behaviour, public engine::ICollisionHandler, public engine::ITriggerHandler {
public:
    static constexpr int SCREAM_CHANNEL = SoundChannel::SCREAM;
    static constexpr float FLING_IMPULSE = 5.0f;
    // Seconds a flung corpse flies and falls freely before it is left lying where it fell.
    static constexpr float LANDING_SECONDS = 0.6f;
    static constexpr float REAIM_SECONDS = 2.0f;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;

    void RunRunRun(engine::GameObject& other);
    // The death: "die" and removal 2 s later (a weapon kill calls it directly).
    void Dead();
    bool dead() const { return isDead; }
    bool running() const { return isRunning; }

    static void Describe(engine::TypeBuilder<PeopleManager>&);

private:
    engine::Routine Movement(engine::Handle<engine::GameObject> player);
    engine::Routine Land();

    engine::Handle<engine::AudioSource> audioSource;
    bool isDead = false;
    bool isRunning = false;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::Rigidbody> rigid;
};

}  // namespace game
