#pragma once
#include "engine/core/Behaviour.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/tween/Tween.hpp"

namespace game {

// The chasing vehicle of the edge warning: closes up to 7 m behind the runner while the warning is on,
// then drops back to 15 m and is gone one second after it ends.
class MnG_enemy : public engine::Behaviour {
public:
    static constexpr float CLOSE = 7.0f, FAR = 15.0f;

    float countDown = 1.0f;  // seconds left before it leaves, once the warning is over

    void OnEnable() override { countDown = 1.0f; }
    void Update() override;

    static void Describe(engine::TypeBuilder<MnG_enemy>& t);

private:
    engine::Tween move_;
};

}  // namespace game
