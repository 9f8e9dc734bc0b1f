/*
 * Flies a helicopter with one endless coroutine that faces the dinosaur, sleeps, then either takes
 * a step toward it or rolls the dice for a volley. timeUpdate holds the next sleep, and count is
 * the volley's countdown, filled by Movement and drained by Shoot. The bullets are the
 * helicopter's own children, gathered once in Start and reused for each volley.
 */
#include "game/army/HelicopterManager.hpp"

#include <glm/geometric.hpp>

#include "engine/core/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Fields.hpp"
#include "game/army/ArmyMath.hpp"
#include "game/army/BulletController.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/effects/SoundChannels.hpp"
#include "game/effects/SoundManager.hpp"

namespace game {

void HelicopterManager::Start() {
    started_ = true;
    bullets.clear();
    for (BulletController* b : gameObject()->GetComponentsInChildren<BulletController>(false)) bullets.emplace_back(b);
    if (PlayerController* p = PlayerController::Get()) player = p->gameObject();
    // Read once, so the height does not follow the camera later: a camera at 20 gives 18. Without
    // a main camera the default of 15 stays.
    if (const engine::Camera* cam = engine::Camera::main()) heightFly = cam->transform().position().y * 9.0f / 10.0f;
    StartRoutine(Movement());
}

// Back from the pool for a new wave: deactivation ended its flight, so it takes off again.
void HelicopterManager::OnEnable() {
    // The first activation comes before Start, which launches the loop itself; without this test
    // two loops would move the same helicopter.
    if (!started_) return;
    // The previous flight may have left the short step time here, so the opening delay is set
    // again.
    timeUpdate = 5.0f;
    StartRoutine(Movement());
}

BulletController* HelicopterManager::Bullet(int i) const {
    return i >= 0 && i < bulletCount() ? bullets[static_cast<size_t>(i)].Get() : nullptr;
}

void HelicopterManager::Sound(const std::string& clip) {
    SoundManager* sound = SoundManager::Get();
    if (sound == nullptr || sound->totalVolume <= 0) return;
    engine::AudioSource* ch = sound->Channel(engine::Random::Range(SoundChannel::FIRST, sound->totalVolume));
    audioSource = ch;
    const float volume = engine::Random::Range(0.12f, 0.23f);
    if (ch == nullptr) return;
    ch->Stop();
    ch->volume = volume;
    if (!clip.empty()) ch->PlayOneShot(clip);
}

engine::Routine HelicopterManager::Movement() {
    for (;;) {
        if (!player)
            if (PlayerController* p = PlayerController::Get()) player = p->gameObject();
        if (player) FaceFlat(transform(), player->transform().position());
        co_await engine::Wait{timeUpdate};
        if (!player) continue;
        const engine::Transform& target = player->transform();
        const SoundManager* sound = SoundManager::Get();
        if (LocalDistance(transform(), target) <= RANGE) {
            timeUpdate = CHECK_PERIOD;
            // The draw gives 0 to 3, so in range a volley comes every 20 s on average: four checks
            // of 5 s.
            if (engine::Random::Range(0, 4) == 3) {
                count = bulletCount();
                Sound(sound != nullptr ? sound->gunHelicopter : std::string());
                if (count > 0) StartRoutine(Shoot());
            }
        } else {
            Sound(sound != nullptr ? sound->helicopter : std::string());
            glm::vec3 at = transform().localPosition();
            const glm::vec3 to = target.localPosition() - at;
            // One step of 1.6 every 0.2 s makes 8 metres a second along the direct line. The
            // height is then overwritten, so the downward share of the step is lost: with the
            // target 48 away and 14 below, the distance is 50 and the helicopter advances 1.6 x 48
            // / 50, about 1.54.
            if (glm::length(to) > 1e-4f) at += speed * glm::normalize(to);
            at.y = heightFly;
            transform().SetLocalPosition(at);
            timeUpdate = STEP_PERIOD;
        }
    }
}

// With three bullets, count runs 3, 2, 1 and the indices fired are 2, 1, 0. count is a member
// shared with Movement, so it is tested again after each wait. A bullet that no longer exists
// still uses up its turn.
engine::Routine HelicopterManager::Shoot() {
    while (count > 0) {
        co_await engine::Wait{VOLLEY_GAP};
        if (count <= 0) co_return;
        if (BulletController* b = Bullet(count - 1)) {
            b->gameObject()->SetActive(true);
            if (player) b->Attack(*player);
        }
        count -= 1;
    }
}

void HelicopterManager::Describe(engine::TypeBuilder<HelicopterManager>& t) {
    t.Field("speed", &HelicopterManager::speed);
}

}  // namespace game
