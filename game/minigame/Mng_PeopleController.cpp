#include "game/minigame/Mng_PeopleController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

void Mng_PeopleController::Awake() {
    MnG_ThingCollision::Awake();
    anim = gameObject()->GetComponent<engine::Animator>();
    speed = WALK_SPEED;
}

void Mng_PeopleController::OnEnable() {
    // The thing's own step runs with the walking flag of the previous life, then a new one is drawn.
    MnG_ThingCollision::OnEnable();
    isMoving = engine::Random::Range(0, 4) != 0;
    if (anim) anim->SetBool("run", isMoving);
}

void Mng_PeopleController::Describe(engine::TypeBuilder<Mng_PeopleController>& t) { t.Base<MnG_ThingCollision>(); }

}  // namespace game
