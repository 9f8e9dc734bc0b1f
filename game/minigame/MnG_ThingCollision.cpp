/*
 * Takes a thing on the track from the runner's knock to its return. Force scores, plays a clip and
 * hands the body over to physics; a later contact in OnCollisionEnter starts Respawn, which
 * freezes the body and restores the local pose stored by Awake. Flags carry the state between
 * these steps: isCall blocks a second score, returning_ a second return, and isDead the walking in
 * Update.
 */
#include "game/minigame/MnG_ThingCollision.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"
#include "game/effects/SoundChannels.hpp"
#include "game/effects/SoundManager.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/Mng_ScoreController.hpp"

namespace game {

namespace {
// Explosions take the first six clips of the level's crash list, plain knocks the rest.
constexpr int EXPLOSION_CLIPS = 6;

void PlayKnock(bool explosion) {
    SoundManager* sound = SoundManager::Get();
    if (sound == nullptr) return;
    engine::AudioSource* ch = sound->Channel(SoundChannel::JINGLE);
    const auto& list = sound->explose;
    if (ch == nullptr || list.empty()) return;
    if (explosion) {
        // With 8 clips an explosion draws from 0 to 5, and with 4 clips from 0 to 3. A list of 6
        // or fewer leaves nothing for plain knocks, which are then silent.
        const int n = std::min<int>(EXPLOSION_CLIPS, static_cast<int>(list.size()));
        ch->PlayOneShot(list[static_cast<size_t>(engine::Random::Range(0, n))]);
    } else if (static_cast<int>(list.size()) > EXPLOSION_CLIPS) {
        ch->PlayOneShot(SoundManager::Pick(list, EXPLOSION_CLIPS));
    }
}
}  // namespace

void MnG_ThingCollision::Awake() {
    speed = WALK_SPEED;
    pos = transform().localPosition();
    rot = transform().localRotation();
    myRigid = gameObject()->GetComponent<engine::Rigidbody>();
    col = gameObject()->GetComponentInChildren<engine::Collider>(true);
}

void MnG_ThingCollision::OnEnable() {
    returning_ = false;  // a return under way died with the object's last activation
    // The rest takes back the gravity, the solid collider and the isDead that Force gave a walking
    // thing.
    if (!isMoving) return;
    if (myRigid) myRigid->useGravity = false;
    if (col) col->isTrigger = true;
    isDead = false;
}

void MnG_ThingCollision::Update() {
    if (isMoving && !isDead)
        transform().Translate(transform().forward() * (static_cast<float>(speed) * engine::Time::deltaTime()));
}

void MnG_ThingCollision::Force(float force, const glm::vec3& dir) {
    // Further knocks before the return still push and sound, but add no point.
    if (!isCall)
        if (Mng_ScoreController* s = Mng_ScoreController::Get()) s->SetScore(s->Score() + 1);
    isCall = true;
    if (isExplose) {
        if (MnG_GameController* game = MnG_GameController::Get()) game->SpawnExplosion(transform().position());
        PlayKnock(true);
        if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(true);
    } else {
        PlayKnock(false);
    }
    if (isMoving) {
        // As a trigger it would fall through the ground and never report the landing that starts
        // its return.
        if (col) col->isTrigger = false;
        if (myRigid) myRigid->useGravity = true;
        isDead = true;
    }
    if (myRigid) {
        // Has to precede the impulse, since a kinematic body does not respond to forces.
        myRigid->isKinematic = false;
        myRigid->AddForce(dir * force, engine::ForceMode::Impulse);
    }
}

void MnG_ThingCollision::OnCollisionEnter(const engine::Collision&) {
    // Nothing in this class clears ignoreFirst, so later knocks have no contact skipped.
    if (!ignoreFirst) {
        ignoreFirst = true;
        return;
    }
    // A knocked thing bounces: its first landing starts the way back, the bounces after it join that one.
    if (isRespawn && !returning_) {
        returning_ = true;
        StartRoutine(Respawn());
    }
}

engine::Routine MnG_ThingCollision::Respawn() {
    co_await engine::Wait{timeRespawn};
    returning_ = false;
    isCall = false;
    if (myRigid) {
        // Stops the body before it is put back, so that speed left from the knock cannot carry it
        // out of its slot.
        myRigid->isKinematic = true;
        myRigid->SetVelocity(glm::vec3(0.0f));
        myRigid->SetAngularVelocity(glm::vec3(0.0f));
    }
    transform().SetLocalPosition(pos);
    transform().SetLocalRotation(rot);
    if (isExplose && gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(false);
}

void MnG_ThingCollision::Describe(engine::TypeBuilder<MnG_ThingCollision>& t) {
    t.Field("isRespawn", &MnG_ThingCollision::isRespawn)
        .Field("timeRespawn", &MnG_ThingCollision::timeRespawn)
        .Field("isExplose", &MnG_ThingCollision::isExplose)
        .Field("isMoving", &MnG_ThingCollision::isMoving);
}

}  // namespace game
