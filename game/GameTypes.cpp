#include "game/GameTypes.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/DrawCallOptimizer.hpp"
#include "game/city/ParticlesFactory.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/SoundManager.hpp"
#include "game/city/ThingCollision.hpp"
#include "game/city/Vehicle.hpp"
#include "game/core/DataManager.hpp"
#include "game/dinosaur/Bullet.hpp"
#include "game/dinosaur/BulletWeapon.hpp"
#include "game/dinosaur/FireBall.hpp"
#include "game/dinosaur/Flame.hpp"
#include "game/dinosaur/JoystickController.hpp"
#include "game/dinosaur/LaserController.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/dinosaur/Rocket.hpp"
#include "game/dinosaur/SensitivityWeapon.hpp"
#include "game/dinosaur/SpawnGun.hpp"
#include "game/dinosaur/WeaponHolding.hpp"
#include "game/dinosaur/WeaponItem.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"
#include "game/services/AdsManager.hpp"

namespace game {

namespace {
// Binds a button action to a method of the component T found on the target object.
template <class T, class Fn>
void Bind(const char* name, Fn fn) {
    engine::Actions::Register(name, [fn, name](engine::GameObject& target, int arg) {
        if (T* c = target.GetComponent<T>())
            fn(*c, arg);
        else
            engine::Log::Error("button action '{}': object '{}' has no such component", name, target.name);
    });
}
}  // namespace

void RegisterGameComponents() {
    engine::RegisterEngineComponents();
    auto& r = engine::TypeRegistry::Get();
    if (r.Find("DataManager") != nullptr) return;
    r.Add<DataManager>("DataManager");
    r.Add<AdsManager>("AdsManager");
    r.Add<MapController>("MapController");
    r.Add<ScoreManager>("ScoreManager");
    r.Add<UIMapManager>("UIMapManager");
    r.Add<PlayerController>("PlayerController");
    r.Add<WeaponHolding>("WeaponHolding");
    r.Add<JoystickController>("JoystickController");
    r.Add<WeaponItem>("WeaponItem");
    r.Add<PlayerManager>("PlayerManager");
    r.Add<SpellDonate>("SpellDonate");
    r.Add<CameraFollow>("CameraFollow");
    r.Add<SoundManager>("SoundManager");
    r.Add<ParticlesFactory>("ParticlesFactory");
    r.Add<ParticleController>("ParticleController");
    r.Add<BuildingContruction>("BuildingContruction");
    r.Add<DrawCallOptimizer>("DrawCallOptimizer");
    r.Add<ThingCollision>("ThingCollision");
    r.Add<Car>("Car");
    r.Add<PoliceCar>("PoliceCar");
    r.Add<VehicleManager>("VehicleManager");
    r.Add<PeopleManager>("PeopleManager");
    r.Add<SpawnGun>("SpawnGun");
    r.Add<SensitivityWeapon>("SensitivityWeapon");
    r.Add<BulletWeapon>("BulletWeapon");
    r.Add<Bullet>("Bullet");
    r.Add<FireBall>("FireBall");
    r.Add<Rocket>("Rocket");
    r.Add<Flame>("Flame");
    r.Add<LaserController>("LaserController");

    Bind<UIMapManager>("UIMapManager.BackToGame", [](UIMapManager& u, int i) { u.BackToGame(i); });
    Bind<UIMapManager>("UIMapManager.OpenPausePanel", [](UIMapManager& u, int) { u.OpenPausePanel(); });
    Bind<UIMapManager>("UIMapManager.OpenSettingPanel", [](UIMapManager& u, int) { u.OpenSettingPanel(); });
    Bind<UIMapManager>("UIMapManager.CloseSettingPanel", [](UIMapManager& u, int) { u.CloseSettingPanel(); });
    Bind<MapController>("MapController.NextLv", [](MapController& m, int) { m.NextLv(); });
    Bind<MapController>("MapController.Retry", [](MapController& m, int) { m.Retry(); });
    Bind<MapController>("MapController.BackToMenu", [](MapController& m, int) { m.BackToMenu(); });
}

}  // namespace game
