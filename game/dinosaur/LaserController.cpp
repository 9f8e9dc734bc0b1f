/*
 * Beam and damage timing for the laser, gated by SensitivityWeapon. Shoot arms it, and from then
 * on Update redraws the beam and counts down to the next hit while the aiming area reports a
 * click. Releasing the area freezes the countdown rather than resetting it.
 */
#include "game/dinosaur/LaserController.hpp"

#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"
#include "game/dinosaur/SensitivityWeapon.hpp"

namespace game {

void LaserController::Awake() {
    line = gameObject()->GetComponent<engine::LineRenderer>();
    // The countdown overwrites timeDelay, so its starting value is kept here as the interval to
    // reload.
    tmp = timeDelay;
}

void LaserController::Shoot(engine::Handle<engine::GameObject> target) {
    isShoot = true;
    if (target) Face(target->transform().position());
    if (line) {
        line->useWorldSpace = true;
        line->SetPositionCount(2);
        // Both ends start at the laser itself, giving a beam of no length until Update stretches
        // it to the marker.
        line->SetPosition(0, transform().position());
        line->SetPosition(1, transform().position());
    }
}

void LaserController::Update() {
    const SensitivityWeapon* aim = SensitivityWeapon::Get();
    if (aim == nullptr || !aim->isClicking || !isShoot) return;
    if (aim->target) {
        const glm::vec3 at = aim->target->transform().position();
        if (line) {
            line->SetPositionCount(2);
            line->SetPosition(0, transform().position());
            line->SetPosition(1, at);
        }
        if (eff) eff->transform().SetPosition(at);
    }
    if (timeDelay < 0.0f) {
        timeDelay = tmp;
        Hit(aim->tfHit.Get());
    } else {
        timeDelay -= engine::Time::deltaTime();
    }
}

void LaserController::Describe(engine::TypeBuilder<LaserController>& t) {
    t.Base<BulletWeapon>().Field("eff", &LaserController::eff).Field("timeDelay", &LaserController::timeDelay);
}

}  // namespace game
