/*
 * Drives the runner frame by frame and settles what its lane changes and contacts lead to. Update
 * moves it forward and runs down the edge warning that ChangePos starts, while curZ holds the lane
 * aimed at and Move slides the transform there. A second step off the edge and a tank both end in
 * Dead, which sets isDead so that Update and OnTriggerEnter do nothing more. Dead also starts the
 * routine that has the game controller show the game-over panel.
 */
#include "game/minigame/MnG_PlayerController.hpp"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/Tags.hpp"
#include "game/effects/SoundChannels.hpp"
#include "game/effects/SoundManager.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/MnG_ThingCollision.hpp"
#include "game/minigame/Mng_CameraFollow.hpp"

namespace game {

void MnG_PlayerController::Awake() {
    Instance = this;
    anim = gameObject()->GetComponent<engine::Animation>();
    if (!anim) anim = gameObject()->GetComponentInChildren<engine::Animation>(true);
    // This is only the starting rate: Update raises it along with the run speed.
    if (anim) anim->speed = ANIM_SPEED;
}

void MnG_PlayerController::Update() {
    const MnG_GameController* game = MnG_GameController::Get();
    // Returning here also stops the warning's clock, so a pause uses up none of its seconds.
    if (isDead || (game != nullptr && game->isPause)) return;
    // Because this is added per frame, the gain depends on the frame rate: at 60 frames a second,
    // 0.002 makes 0.12 m/s each second. The clip rate grows by a hundredth of that.
    speed += speedIncreate;
    if (anim) anim->speed += speedIncreate / 100.0f;
    const float step = speed * engine::Time::deltaTime();
    transform().Translate(transform().forward() * step);
    stats.distance += step;
    if (speed > stats.topSpeed) stats.topSpeed = speed;
    // The frame that takes the time to zero or below still counts as warned; the next running
    // frame clears the flags.
    if (timeShowEnemy > 0.0f) {
        timeShowEnemy -= engine::Time::deltaTime();
    } else {
        if (Mng_CameraFollow* cam = Mng_CameraFollow::Get()) cam->isShowCar = false;
        isWillDead = false;
    }
}

void MnG_PlayerController::ChangePos(bool isRight) {
    const int z = isRight ? curZ - LANE : curZ + LANE;
    curZ = z;
    ++stats.laneChanges;
    // From lane -4 a step right gives -8, which is past -5 and so off the edge; from 0 it gives
    // -4, which is still on the track.
    const bool offEdge = isRight ? z <= -5 : z >= 5;
    if (offEdge) {
        if (isWillDead) {
            engine::Log::Info("runner: off the edge again while warned, at {:.0f} m and {:.1f} m/s",
                              transform().position().x, speed);
            Dead();
            return;
        }
        Mng_CameraFollow* cam = Mng_CameraFollow::Get();
        if (cam != nullptr) {
            cam->Shake(0.3f, {0.0f, 1.0f, 1.0f});
            cam->isShowCar = true;
        }
        MnG_GameController* game = MnG_GameController::Get();
        if (game != nullptr && game->enemy) game->enemy->SetActive(true);
        isWillDead = true;
        // Takes the step back, -8 to -4, so the runner stays in its outer lane while warned.
        curZ = isRight ? -LANE : LANE;
        // Without a controller the warning has no time to run, and the next running Update ends
        // it.
        timeShowEnemy = game != nullptr ? game->timeShowEnemy : 0.0f;
    }
    // Snap to a lane; a z of exactly +-2 stays as it is.
    if (isRight) {
        if (curZ > -2)
            curZ = 0;
        else if (curZ < -2)
            curZ = -LANE;
    } else {
        if (curZ < 2)
            curZ = 0;
        else if (curZ > 2)
            curZ = LANE;
    }
    Move(LANE_SECONDS);
}

void MnG_PlayerController::Move(float duration) {
    // A slide still under way would go on pulling z towards the old lane.
    move_.Kill();
    move_ = engine::Tweens::MoveZ(transform(), static_cast<float>(curZ), duration);
}

// Sets position and pose only; isDead stays as it was, so this alone does not start the runner
// moving.
void MnG_PlayerController::Respawn() {
    // Either of the two other lanes, with equal chance.
    const bool first = engine::Random::Range(0, 2) == 0;
    if (curZ == -LANE)
        curZ = first ? 0 : LANE;
    else if (curZ == LANE)
        curZ = first ? 0 : -LANE;
    else
        curZ = first ? -LANE : LANE;
    // Must come before the position is set, or a slide left from before the death could overwrite
    // the new z.
    move_.Kill();
    glm::vec3 p = transform().position();
    p.z = static_cast<float>(curZ);
    transform().SetPosition(p);
    Trigger("idle");
}

void MnG_PlayerController::OnTriggerEnter(engine::Collider& other) {
    if (isDead) return;
    const engine::Rigidbody* body = other.attachedRigidbody();
    // The collider hit may sit on a part of the thing, so the tag and components are looked up on
    // the object that owns the body.
    engine::GameObject* go = body != nullptr ? body->gameObject() : other.gameObject();
    if (go->tag == TAG_CAN_DESTROY) {
        if (auto* thing = go->GetComponent<MnG_ThingCollision>()) {
            // From the point (x, 0, y) of the runner: its height stands in for z, so at ground height the
            // push points away from the track's centre line.
            const glm::vec3 at = transform().position();
            glm::vec3 dir = go->transform().position() - glm::vec3(at.x, 0.0f, at.y);
            // Normalizing a vector of no length would divide by zero, so a thing at that very
            // point is pushed along +x. A difference of (3, 0, 4) becomes (0.6, 0, 0.8).
            dir = glm::length(dir) > 1e-5f ? glm::normalize(dir) : glm::vec3(1.0f, 0.0f, 0.0f);
            thing->Force(force, dir);
        }
    }
    if (go->tag == TAG_TANK) {
        engine::Log::Info("runner: ran into a tank at {:.0f} m (lane {}) and {:.1f} m/s", transform().position().x,
                          curZ, speed);
        Dead();
    }
}

void MnG_PlayerController::Dead() {
    if (MnG_GameController* game = MnG_GameController::Get()) game->PlayerDead();
    isDead = true;
    ++stats.deaths;
    if (SoundManager* sound = SoundManager::Get())
        if (engine::AudioSource* ch = sound->Channel(SoundChannel::JINGLE); ch != nullptr && !sound->loseGame.empty())
            ch->PlayOneShot(sound->loseGame);
    Trigger("die");
    if (Mng_CameraFollow* cam = Mng_CameraFollow::Get()) cam->Shake(0.5f, glm::vec3(1.0f));
    // The panel waits in a routine so that the death clip and the shake get their second on screen
    // first.
    StartRoutine(ShowGameoverPanelRoutine());
}

engine::Routine MnG_PlayerController::ShowGameoverPanelRoutine() {
    co_await engine::Wait{1.0f};
    if (SoundManager* sound = SoundManager::Get())
        if (engine::AudioSource* ch = sound->Channel(SoundChannel::JINGLE); ch != nullptr && !sound->winGame.empty())
            ch->PlayOneShot(sound->winGame);
    if (MnG_GameController* game = MnG_GameController::Get()) game->ShowGameover();
}

void MnG_PlayerController::Trigger(const char* clip) {
    // A clip the model lacks is skipped, and the current one plays on.
    if (anim && anim->HasClip(clip)) anim->CrossFade(clip, 0.15f);
}

void MnG_PlayerController::Describe(engine::TypeBuilder<MnG_PlayerController>& t) {
    t.Field("speed", &MnG_PlayerController::speed)
        .Field("force", &MnG_PlayerController::force)
        .Field("speedIncreate", &MnG_PlayerController::speedIncreate)
        .Field("curZ", &MnG_PlayerController::curZ);
}

}  // namespace game
