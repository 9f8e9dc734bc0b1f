#pragma once
#include "engine/anim/Animator.hpp"
#include "game/minigame/MnG_ThingCollision.hpp"

namespace game {

// A person on the runner's track: a knockable thing that walks slowly in three cases out of four.
class Mng_PeopleController : public MnG_ThingCollision {
public:
    static constexpr int WALK_SPEED = 1;

    void Awake() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder<Mng_PeopleController>& t);

private:
    engine::Handle<engine::Animator> anim;
};

}  // namespace game
