#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/Template.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/dinosaur/BulletWeapon.hpp"

namespace game {

// A weapon: a pick-up on the ground (tag "Gun"), then carried hidden on one of the dinosaur's mounts, then
// in hand and fired. A magazine weapon launches one pooled projectile per shot, `timeDelayShooting` apart,
// until `bulletMagazine` runs out; a beam weapon switches its beam on for `timeDelayShooting` seconds.
// Either way the spent weapon empties its HUD slot and goes out.
class WeaponItem : public engine::Behaviour {
public:
    int id = 0;                         // weapon kind; -1 is reserved for an empty slot
    std::string icon;                   // sprite shown in the HUD slot
    bool isLaser = false;               // beam weapon: an energy bar instead of a magazine
    engine::Template bullet;            // magazine weapon: the projectile template
    engine::Handle<BulletWeapon> beam;  // beam weapon: the beam on the weapon itself (inactive until fired)
    int bulletMagazine = 0;             // shots left
    std::vector<engine::Handle<engine::GameObject>> bulletObjView;  // shells on the model, one hidden per shot
    float timeDelayShooting = 0;                                    // seconds between shots, or the beam's whole time
    engine::Handle<engine::GameObject> posShoot;                    // the muzzle: projectiles start here
    // The part that turns toward the aim marker (the model with its muzzle); the weapon itself when unset.
    // The camera anchor stays outside it, so aiming never swings the camera.
    engine::Handle<engine::GameObject> aim;
    int indexPos = 0;                                   // which of the dinosaur's mount points holds it
    int timeCountDown = 3;                              // seconds from the fire press to the first shot
    engine::Handle<engine::GameObject> effWhenItem;     // the glow that marks it on the ground
    engine::Handle<engine::GameObject> shootingEffect;  // muzzle flash, restarted at every shot
    engine::Handle<engine::GameObject> cam;             // camera anchor while the weapon is in hand
    engine::Handle<engine::Collider> col;               // the pick-up's collider, off once carried

    void Awake() override;

    // Taken from the ground: its marker goes out.
    void PickUp();
    // Lying on the ground: its marker shows.
    void InItem();
    // Still a pick-up (its collider on), as opposed to carried by the dinosaur.
    bool OnGround() const { return col && col->enabled(); }
    engine::GameObject& AimPart() { return aim ? *aim.Get() : *gameObject(); }

    // Starts firing at the aim marker `target` (the count-down is over).
    void Shoot(engine::Handle<engine::GameObject> target);
    engine::Routine ShootRoutine(engine::Handle<engine::GameObject> target);
    // Out of the dinosaur's hand: aim marker and aiming area hidden, the weapon switched off (it stays on
    // its mount). Switching it off also ends its firing routine.
    void PutAway();

    static void Describe(engine::TypeBuilder<WeaponItem>& t);

private:
    engine::Routine BeamRoutine(engine::Handle<engine::GameObject> target);
    // Empties the HUD slot the weapon was taken from and puts the weapon away.
    void Spent();
};

}  // namespace game
