/*
 * Runs the player's dinosaur: the stick drives PlayerMove once per Update, the HUD's attack button
 * drives Bite, and outside damage comes in through GetHit. Movement, attack and death share one
 * audio source, so isRun records whether the footstep loop has been started and isBite keeps
 * movement from replacing the attack clip. Start has to run before the first move, because the two
 * speeds and the cached components are set there. Effects that come later, such as the end of a
 * bite or the game-over screen, are timed routines.
 */
#include "game/dinosaur/PlayerController.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animation.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/Layers.hpp"
#include "game/dinosaur/BiteSwipe.hpp"
#include "game/dinosaur/JoystickController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/dinosaur/WeaponItem.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"

namespace game {

namespace {
// Looks the stick up through the HUD on each call. With no HUD or no stick it yields null, which
// the two axis helpers below turn into 0, so the dinosaur just stands idle.
const JoystickController* Stick() {
    const UIMapManager* hud = UIMapManager::Get();
    if (hud == nullptr || !hud->joystick) return nullptr;
    return hud->joystick->GetComponent<JoystickController>();
}
float Horizontal() {
    const JoystickController* s = Stick();
    return s != nullptr ? s->Horizontal() : 0.0f;
}
float Vertical() {
    const JoystickController* s = Stick();
    return s != nullptr ? s->Vertical() : 0.0f;
}
}  // namespace

void PlayerController::Start() {
    Instance = this;
    gameObject()->layer = PLAYER_LAYER;
    // PlayerMove overwrites speedRun with one of these two values, so both must be derived from
    // the configured speed first. The default 0.15 gives a walk of 0.15 and a run of 0.30 per
    // frame.
    walk = speedRun;
    run = 2.0f * speedRun;
    anim = gameObject()->GetComponent<engine::Animation>();
    playerManager = gameObject()->GetComponent<PlayerManager>();
    apatosaurus = gameObject()->name == APATOSAURUS_NAME;
    StartRoutine(WaitSetUp());
}

engine::Routine PlayerController::WaitSetUp() {
    // The button is looked up once, after this wait. If the HUD or its button is still absent
    // then, no listener is added and Bite is not wired to it.
    co_await engine::Wait{0.1f};
    if (UIMapManager* hud = UIMapManager::Get(); hud != nullptr && hud->attackBtn) {
        // The listener holds a handle instead of `this`, so a click that arrives after the
        // dinosaur is gone finds null and does nothing.
        engine::Handle<PlayerController> self(this);
        hud->attackBtn->onClick.AddListener([self] {
            if (PlayerController* p = self.Get()) p->Bite();
        });
    }
}

void PlayerController::Play(const std::string& clip) {
    if (anim) anim->Play(clip);
}

void PlayerController::PlayerMove() {
    const MapController* map = MapController::Get();
    // Leaving here skips clips and footsteps as well as movement. A level without a MapController
    // counts as running.
    if (isDead || (map != nullptr && (map->isGameOver || map->isPause))) return;

    engine::Transform& t = transform();
    // With a gun in hand the yaw is set by SensitivityWeapon::Aim, so the stick must not turn the
    // body too. Without one, full tilt at the default speedRot of 2 turns it 2 degrees per frame
    // about its own up axis.
    if (Horizontal() != 0.0f && !Gun()) {
        const float degrees = Horizontal() * speedRot;
        t.SetLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
    }

    engine::AudioSource* voice = playerManager ? playerManager->audioSource.Get() : nullptr;
    if (Vertical() == 0.0f) {
        // Standing still during a bite must not switch to the idle clip or pause the source, which
        // would cut the attack short and hold its roar.
        if (isBite) return;
        Play("idle");
        isRun = false;
        if (voice != nullptr) voice->Pause();
        return;
    }
    // Half tilt separates walking from running: the Shift walk of 0.45 stays below it. Any
    // negative value also lands in the walking branch, so backing up uses the slower speed.
    if (Vertical() >= 0.5f) {
        speedRun = run;
        // The long-necked dinosaur has no running clip: it runs with its walk, which does not glide.
        if (!isBite) Play(apatosaurus ? "walk" : "run");
    } else {
        speedRun = walk;
        if (!isBite) Play("walk");
    }
    // The tilt scales the step as well as choosing the speed. With the default speed, 0.45 moves
    // 0.45 * 0.15 = 0.0675 per frame and full tilt 1 * 0.30 = 0.30. The sign flips for a model
    // that faces its local -z.
    const float step = Vertical() * speedRun * (isReverse ? -1.0f : 1.0f);
    t.SetLocalPosition(t.localPosition() + t.localRotation() * glm::vec3(0.0f, 0.0f, step));

    // isRun covers walking too. It lets the loop start only on the first moving frame; without it
    // Play would be called again on every frame.
    if (!isRun) {
        if (voice != nullptr && playerManager) {
            voice->clip = playerManager->run;
            FootstepSettings();
            voice->Play();
        }
        isRun = true;
    }
}

void PlayerController::Bite() {
    // A dead dinosaur, or one whose level is over, does not bite.
    const MapController* map = MapController::Get();
    if (isBite || isDead || (map != nullptr && map->isGameOver)) return;
    // Blocks further bites, and the walk and idle clips, until WaitBite clears it after timeSkill
    // seconds.
    isBite = true;
    Play(skill);
    BiteSwipe::Show(*this);
    // The roar plays over the footstep loop and leaves it looping; its loudness and pitch come back
    // when the attack ends.
    if (engine::AudioSource* voice = Voice()) {
        voice->volume = 0.7f;
        voice->pitch = 1.0f;
        voice->PlayOneShot(playerManager->attack);
    }
    StartRoutine(WaitBite());
}

// The voice for a one-shot. A paused source would hold the one-shot too, so a dinosaur standing still
// (footsteps paused) drops its footstep loop first; it starts again with the next step.
engine::AudioSource* PlayerController::Voice() {
    // A non-null result also means playerManager is set, which is why callers read its clips
    // without another check.
    engine::AudioSource* voice = playerManager ? playerManager->audioSource.Get() : nullptr;
    if (voice != nullptr && voice->isPaused()) {
        voice->Stop();
        isRun = false;
    }
    return voice;
}

engine::Routine PlayerController::WaitBite() {
    co_await engine::Wait{timeSkill};
    isBite = false;
    // The roar changed volume and pitch, so a loop that is still going gets its own back. If isRun
    // was cleared, the next step applies these settings itself.
    if (isRun) FootstepSettings();
}

void PlayerController::FootstepSettings() {
    engine::AudioSource* voice = playerManager ? playerManager->audioSource.Get() : nullptr;
    if (voice == nullptr) return;
    voice->loop = true;
    voice->volume = FOOTSTEP_VOLUME;
    voice->pitch = speedAudioRun;
}

void PlayerController::GetHit(float damage) {
    const MapController* map = MapController::Get();
    if (isDead || (map != nullptr && map->isGameOver)) return;
    health -= damage;
    UIMapManager* hud = UIMapManager::Get();
    if (hud != nullptr) {
        hud->SetHpUI(health);
        hud->FlashSplash();
    }
    if (blood) {
        if (auto* ps = blood->GetComponentInChildren<engine::ParticleSystem>(true)) ps->Restart();
    }
    // Exactly 0 counts as dead.
    if (health <= 0.0f) {
        // Set before anything else in the death sequence. Later hits return at the top of GetHit,
        // so the cry and the game-over routine start once.
        isDead = true;
        Play("die");
        if (engine::AudioSource* voice = Voice()) {
            // A footstep loop still playing must not repeat under the death cry.
            voice->loop = false;
            voice->volume = 0.7f;
            voice->PlayOneShot(playerManager->dead);
        }
        StartRoutine(ShowPanelGameOver());
    }
}

engine::Routine PlayerController::ShowPanelGameOver() {
    // The HUD is fetched after the wait, so one that vanished during these two seconds is skipped.
    co_await engine::Wait{2.0f};
    if (UIMapManager* hud = UIMapManager::Get()) hud->GameOver();
}

void PlayerController::PauseSound() {
    if (engine::AudioSource* voice = playerManager ? playerManager->audioSource.Get() : nullptr) voice->Pause();
}

// The footsteps go on with the next step; a roar or a cry held by the pause finishes.
void PlayerController::ResumeSound() {
    engine::AudioSource* voice = playerManager ? playerManager->audioSource.Get() : nullptr;
    if (voice != nullptr && voice->isPaused()) voice->UnPause();
}

void PlayerController::MuteSound() {
    if (engine::AudioSource* voice = playerManager ? playerManager->audioSource.Get() : nullptr) voice->Stop();
}

void PlayerController::SetCountArmyWave3(int value) {
    // Outside the sandbox the count is only stored. In the sandbox, reaching SANDBOX_REARM_COUNT
    // moves each threshold up by the current total score and clears the three flags. A threshold
    // of 100 with a total of 2500 becomes 2600, so it is again ahead of the score. The count then
    // restarts at 0, ready for the next round.
    countArmyWave3_ = value;
    MapController* map = MapController::Get();
    if (value < SANDBOX_REARM_COUNT || map == nullptr || !map->isCustomMap) return;
    const int total = ScoreManager::Get() != nullptr ? ScoreManager::Get()->totalScore : 0;
    for (int& threshold : map->scoreToSpawnArmy) threshold += total;
    map->first = map->second = map->third = false;
    countArmyWave3_ = 0;
}

void PlayerController::Describe(engine::TypeBuilder<PlayerController>& t) {
    t.Field("skill", &PlayerController::skill)
        .Field("health", &PlayerController::health)
        .Field("timeSkill", &PlayerController::timeSkill)
        .Field("speedRun", &PlayerController::speedRun)
        .Field("speedRot", &PlayerController::speedRot)
        .Field("speedAudioRun", &PlayerController::speedAudioRun)
        .Field("isReverse", &PlayerController::isReverse)
        .Field("posGun", &PlayerController::posGun)
        .Field("blood", &PlayerController::blood)
        .Field("cam", &PlayerController::cam);
}

}  // namespace game
