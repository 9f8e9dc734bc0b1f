#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

// The player's dinosaur: its health, hits, death and the hand-over to the game-over screen.
class PlayerController : public engine::Behaviour {
public:
    static inline engine::Handle<PlayerController> Instance;
    static PlayerController* Get() { return Instance.Get(); }

    float health = 100.0f;  // current health; the template's value is also the maximum
    bool isDead = false;

    void Start() override;
    // The only way the dinosaur loses health; ignored once it is dead or the level is over.
    void GetHit(float damage);
    // Silences the dinosaur's own voice (a won level).
    void MuteSound() {}

    static void Describe(engine::TypeBuilder<PlayerController>& t) { t.Field("health", &PlayerController::health); }

private:
    engine::Routine ShowPanelGameOver();
};

}  // namespace game
