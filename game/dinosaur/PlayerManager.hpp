#pragma once
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/physics/ICollisionHandler.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/core/Tags.hpp"
#include "game/effects/SoundChannels.hpp"

namespace game {

// What the dinosaur's body does to what it touches, by the other object's tag: loose props fly off (a
// gas tank also burns), health spells are drunk, weapons picked up. It also carries the dinosaur's voice
// and clips, and the contact damage buildings and vehicles read.
class PlayerManager : public engine::Behaviour, public engine::ICollisionHandler {
public:
    static constexpr float PROP_IMPULSE = 40.0f;
    static constexpr float PROP_FREEZE_SECONDS = 2.0f;
    static constexpr int FIRST_EFFECT_CHANNEL = SoundChannel::FIRST_EFFECT;

    int damage = 0;
    std::string dead, attack, run;  // clip names: death cry, attack roar, footstep loop
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<engine::AudioSource> audio1;  // the dinosaur's effect channel, one of SoundManager's

    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;

    static bool IsLooseProp(const std::string& tag) {
        return tag == TAG_CAN_DESTROY || tag == TAG_GAS || tag == TAG_CAN_DESTROY_5_POINT;
    }

    static void Describe(engine::TypeBuilder<PlayerManager>& t);

    // Contacts count only while a level runs and the dinosaur lives: once the level is over or the
    // dinosaur dead, nothing its body touches changes the level.
    static bool InPlay();
    // The contact damage the other body of `c` deals: the dinosaur's `damage`, 0 for anything else.
    static int TouchDamage(const engine::Collision& c);

private:
    void KnockProp(engine::GameObject& prop);
    void DrinkSpell(engine::GameObject& spell);
    void PickUpWeapon(engine::GameObject& weapon);
    engine::Routine StopPhysic(engine::Handle<engine::Rigidbody> body);
};

}  // namespace game
