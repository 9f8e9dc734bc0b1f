/*
 * Carries a reusable projectile through one cycle: activation notes its rest place and starts a
 * lifetime timer, Attack launches it, and a strike or the timer sends it home. Both endings go
 * through SetPosAgain, which restores the position, stops the body and deactivates the object.
 * Deactivation also ends routines still waiting, so an old timer does not reach into the next
 * shot.
 */
#include "game/army/BulletController.hpp"

#include <glm/geometric.hpp>

#include "engine/physics/Collider.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/Fields.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/core/Tags.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/effects/ParticlesFactory.hpp"

namespace game {

void BulletController::OnEnable() {
    StartRoutine(DisableBullet());
    // Read anew at each activation, so the bullet must already be at rest by then; SetPosAgain
    // moves it home before deactivating it for this reason.
    originalpos = transform().localPosition();
    rigid = gameObject()->GetComponent<engine::Rigidbody>();
}

bool BulletController::PassesThrough(const std::string& tag) {
    return tag == TAG_FLIGHT || tag == TAG_BULLET || tag == TAG_CAR || tag == TAG_PEOPLE || tag == TAG_PLACE ||
           tag == TAG_RANGE || tag == TAG_VIEW;
}

// A separate flag marks the search as done, because an empty list could also mean a bullet without
// particle systems, which would then search on each shot.
void BulletController::Trail(bool on) {
    // The trail is the particle systems on the bullet; its explosion comes from the effect pools.
    if (!trailsFound_) {
        trailsFound_ = true;
        for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) trails_.emplace_back(ps);
    }
    for (const auto& h : trails_) {
        engine::ParticleSystem* ps = h.Get();
        if (ps == nullptr) continue;
        if (on)
            ps->Play();
        else
            ps->Stop();
    }
}

void BulletController::Collide(bool on) {
    if (auto* c = gameObject()->GetComponent<engine::Collider>()) c->SetEnabled(on);
}

void BulletController::Attack(engine::GameObject& target) {
    // The last strike switched the collider off, so without this a reused bullet would hit
    // nothing.
    Collide(true);
    Trail(true);
    flying_ = true;
    ArmyStats::Shot();
    // The target's local position against our world position: the same while the target sits at the top
    // level, as the dinosaur does.
    const glm::vec3 to = target.transform().localPosition() - transform().position();
    if (rigid && glm::length(to) > 1e-4f) rigid->AddForce(glm::normalize(to) * speed, engine::ForceMode::Impulse);
}

void BulletController::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject* hit = other.gameObject();
    if (hit == nullptr || PassesThrough(hit->tag)) return;
    // The bullet stays active for another 0.05 s, and with its collider off it cannot strike a
    // second object in that time.
    Collide(false);
    flying_ = false;
    if (ParticlesFactory* f = ParticlesFactory::Get()) f->SpawnParticle(Explosive::small, transform().position());
    Trail(false);
    if (rigid) rigid->SetVelocity(glm::vec3(0.0f));
    // The tag is on the object that was hit, while the controller may sit higher up, so the
    // parents are searched too.
    if (hit->tag == TAG_PLAYER)
        if (auto* p = hit->GetComponentInParent<PlayerController>()) ArmyStats::HitPlayer(*p, damage, gameObject());
    StartRoutine(SetPosAgain());
}

engine::Routine BulletController::DisableBullet() {
    co_await engine::Wait{timeAlive};
    StartRoutine(SetPosAgain());
}

// A strike at 1 s brings the bullet home at 1.05 s. A strike at 2.98 s overlaps with the 3 s
// timer, but the strike's own routine finishes first, at 3.03 s.
engine::Routine BulletController::SetPosAgain() {
    co_await engine::Wait{RETURN_SECONDS};
    transform().SetLocalPosition(originalpos);
    // At rest it must not carry the last flight's speed into the next activation.
    if (rigid) rigid->SetVelocity(glm::vec3(0.0f));
    flying_ = false;
    gameObject()->SetActive(false);
}

void BulletController::Describe(engine::TypeBuilder<BulletController>& t) {
    t.Field("damage", &BulletController::damage)
        .Field("speed", &BulletController::speed)
        .Field("timeAlive", &BulletController::timeAlive);
}

}  // namespace game
