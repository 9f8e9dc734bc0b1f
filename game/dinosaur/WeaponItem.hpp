#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

// A weapon pick-up: its kind, slot picture and magazine. Firing arrives with the weapons themselves.
class WeaponItem : public engine::Behaviour {
public:
    int id = 0;                                 // weapon kind; -1 is reserved for an empty slot
    std::string icon;                           // sprite shown in the HUD slot
    bool isLaser = false;                       // beam weapon: an energy bar instead of a magazine
    int bulletMagazine = 0;                     // shots left
    float timeDelayShooting = 0;                // seconds between shots, or the beam's whole time
    int indexPos = 0;                           // which of the dinosaur's mount points holds it
    int timeCountDown = 3;                      // seconds from the fire press to the first shot
    engine::Handle<engine::Collider> col;       // the pick-up's collider, off once carried
    engine::Handle<engine::GameObject> cam;     // camera anchor while the weapon is in hand
    engine::Handle<engine::GameObject> effect;  // the glow that marks it on the ground

    // Taken from the ground: its marker goes out.
    void PickUp() {
        if (effect) effect->SetActive(false);
    }

    static void Describe(engine::TypeBuilder<WeaponItem>& t) {
        t.Field("id", &WeaponItem::id)
            .Field("icon", &WeaponItem::icon)
            .Field("isLaser", &WeaponItem::isLaser)
            .Field("bulletMagazine", &WeaponItem::bulletMagazine)
            .Field("timeDelayShooting", &WeaponItem::timeDelayShooting)
            .Field("indexPos", &WeaponItem::indexPos)
            .Field("timeCountDown", &WeaponItem::timeCountDown)
            .Field("col", &WeaponItem::col)
            .Field("cam", &WeaponItem::cam)
            .Field("effect", &WeaponItem::effect);
    }
};

}  // namespace game
