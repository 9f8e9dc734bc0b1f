#pragma once
#include <vector>

#include "engine/core/Template.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/LineRenderer.hpp"
#include "game/dinosaur/BulletWeapon.hpp"

namespace game {

// A flamethrower's flame: while the finger is on the aiming area it reaches `range` metres toward the
// aim marker, burns everything along that line every `tmp` seconds, and shows a burn mark at each thing
// it touches. The marks are children of its tip, grown for the most hits seen and hidden when fewer.
class Flame : public BulletWeapon {
public:
    float range = 20.0f;
    engine::Handle<engine::GameObject> headEffect;  // the tip; its children are the burn marks
    engine::Template eff;                           // a burn mark
    float timeDelay = 0.3f;  // seconds to the next damage tick (the scene's value is the interval)
    float tmp = 0.3f;        // the tick interval
    bool isShoot = false;
    engine::Handle<engine::LineRenderer> line;
    std::vector<engine::RaycastHit> hit;  // this frame's hits, in the order the query gives them
    int count = 0;
    std::vector<engine::Handle<engine::GameObject>> listTarget;  // this frame's hit objects, in `hit` order

    void Awake() override;
    void Shoot(engine::Handle<engine::GameObject> target) override;
    void Update() override;
    // One frame of burning toward `aimAt`; Update calls it while the finger is down.
    void Burn(const glm::vec3& aimAt);

    static void Describe(engine::TypeBuilder<Flame>& t);

private:
    // Puts the burn marks under the tip on this frame's hits.
    void PlaceMarks();
};

}  // namespace game
