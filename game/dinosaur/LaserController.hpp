#pragma once
#include "engine/render/LineRenderer.hpp"
#include "game/dinosaur/BulletWeapon.hpp"

namespace game {

// A laser: while the finger is on the aiming area the beam runs to the aim marker, its impact glow sits
// there, and every `tmp` seconds it hits whatever the aim ray last hit, at any distance.
class LaserController : public BulletWeapon {
public:
    engine::Handle<engine::GameObject> eff;  // the impact glow
    float timeDelay = 0.2f;                  // seconds to the next damage tick (the scene's value is the interval)
    float tmp = 0.2f;
    bool isShoot = false;
    engine::Handle<engine::LineRenderer> line;

    void Awake() override;
    void Shoot(engine::Handle<engine::GameObject> target) override;
    void Update() override;

    static void Describe(engine::TypeBuilder<LaserController>& t);
};

}  // namespace game
