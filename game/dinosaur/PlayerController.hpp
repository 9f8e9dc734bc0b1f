#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/dinosaur/WeaponItem.hpp"

namespace game {

// The player's dinosaur: movement under the stick, the attack, health, the hit reaction, death and the
// hand-over to the game-over screen, and the count of army wave-3 units it destroyed. Speeds are per
// frame of the fixed 60 steps a second, not per second: `speedRun` metres and `speedRot` degrees.
class PlayerController : public engine::Behaviour {
public:
    static inline engine::Handle<PlayerController> Instance;
    static PlayerController* Get() { return Instance.Get(); }

    // The object made from the long-necked dinosaur's template, which has no running clip.
    static constexpr const char* APATOSAURUS_NAME = "apatosaurus(Clone)";
    // Wave-3 units destroyed in the sandbox after which its three waves come again.
    static constexpr int SANDBOX_REARM_COUNT = 48;
    static constexpr float FOOTSTEP_VOLUME = 0.2f;

    std::string skill;      // the attack clip
    float health = 100.0f;  // current health; the template's value is also the maximum
    float timeSkill = 1.0f;
    float speedRun = 0.15f;
    float speedRot = 2.0f;
    float speedAudioRun = 1.0f;
    bool isReverse = false;  // the model faces its local -z
    std::vector<engine::Handle<engine::GameObject>> posGun;
    engine::Handle<engine::GameObject> blood;  // holds the blood particle system (on it or a child)
    engine::Handle<engine::GameObject> cam;
    bool isDead = false;

    engine::Handle<PlayerManager> playerManager;
    engine::Handle<engine::Animation> anim;
    float walk = 0.0f, run = 0.0f;
    bool isBite = false;
    bool isRun = false;
    bool apatosaurus = false;

    void Start() override;
    void Update() override { PlayerMove(); }

    void PlayerMove();
    void Bite();
    // The only way the dinosaur loses health; ignored once it is dead or the level is over.
    void GetHit(float damage);
    // Stops the dinosaur's own voice (a won or lost level).
    void MuteSound();
    // Holds the dinosaur's voice while the game is paused, and lets it go on after.
    void PauseSound();
    void ResumeSound();

    WeaponItem* Gun() const { return gun_.Get(); }
    void SetGun(WeaponItem* w) { gun_ = w; }
    int CountArmyWave3() const { return countArmyWave3_; }
    void SetCountArmyWave3(int value);

    static void Describe(engine::TypeBuilder<PlayerController>& t);

private:
    void Play(const std::string& clip);
    engine::AudioSource* Voice();
    engine::Routine WaitSetUp();
    engine::Routine WaitBite();
    // The footstep loop's own settings on the dinosaur's voice.
    void FootstepSettings();
    engine::Routine ShowPanelGameOver();

    engine::Handle<WeaponItem> gun_;
    int countArmyWave3_ = 0;
};

}  // namespace game
