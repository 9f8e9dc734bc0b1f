#pragma once
#include <string>

#include "engine/core/Behaviour.hpp"
#include "engine/scene/Fields.hpp"

namespace game {

// A weapon pick-up: its kind, slot picture and magazine. Firing arrives with the weapons themselves.
class WeaponItem : public engine::Behaviour {
public:
    int id = 0;                   // weapon kind; -1 is reserved for an empty slot
    std::string icon;             // sprite shown in the HUD slot
    bool isLaser = false;         // beam weapon: an energy bar instead of a magazine
    int bulletMagazine = 0;       // shots left
    float timeDelayShooting = 0;  // seconds between shots, or the beam's whole time
    int indexPos = 0;             // which of the dinosaur's mount points holds it
    int timeCountDown = 3;        // seconds from the fire press to the first shot

    static void Describe(engine::TypeBuilder<WeaponItem>& t) {
        t.Field("id", &WeaponItem::id)
            .Field("icon", &WeaponItem::icon)
            .Field("isLaser", &WeaponItem::isLaser)
            .Field("bulletMagazine", &WeaponItem::bulletMagazine)
            .Field("timeDelayShooting", &WeaponItem::timeDelayShooting)
            .Field("indexPos", &WeaponItem::indexPos)
            .Field("timeCountDown", &WeaponItem::timeCountDown);
    }
};

}  // namespace game
