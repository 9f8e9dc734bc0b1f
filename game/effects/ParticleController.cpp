/*
 * Starts an effect whenever its object is activated, then deactivates the object, which leaves it
 * ready to be shown again.
 */
#include "game/effects/ParticleController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

void ParticleController::OnEnable() {
    // The timer below runs even without a particle system.
    if (auto* ps = gameObject()->GetComponent<engine::ParticleSystem>()) ps->Play();
    StartRoutine(WaitToDisable());
}

engine::Routine ParticleController::WaitToDisable() {
    co_await engine::Wait{1.0f};
    gameObject()->SetActive(false);
}

void ParticleController::Describe(engine::TypeBuilder<ParticleController>&) {}

}  // namespace game
