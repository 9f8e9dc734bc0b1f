/*
 * Fills the two name tables that link the game's data to its code. The type registry maps a string
 * to a component class, and the action table maps a string to a call on a target object. Both are
 * filled by one function, which first has the engine register its own types, then checks whether
 * the game's are present, and only then adds types, actions and the menu's registrations. Nothing
 * is created here: the entries are used later, when something asks for a type or an action by its
 * string.
 */
#include "game/GameTypes.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/EngineTypes.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/ButtonActions.hpp"
#include "game/army/ArmyManager.hpp"
#include "game/army/ArmyVehicle.hpp"
#include "game/army/ArmyVehicleManager.hpp"
#include "game/army/BulletController.hpp"
#include "game/army/HelicopterManager.hpp"
#include "game/army/TankVehicle.hpp"
#include "game/city/BuildingContruction.hpp"
#include "game/city/Car.hpp"
#include "game/city/DrawCallOptimizer.hpp"
#include "game/city/FacadeAtlas.hpp"
#include "game/city/PeopleManager.hpp"
#include "game/city/PoliceCar.hpp"
#include "game/city/ThingCollision.hpp"
#include "game/city/TreeFall.hpp"
#include "game/city/Vehicle.hpp"
#include "game/city/VehicleManager.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/FocusToggle.hpp"
#include "game/dinosaur/Bullet.hpp"
#include "game/dinosaur/BulletWeapon.hpp"
#include "game/dinosaur/CameraFollow.hpp"
#include "game/dinosaur/FireBall.hpp"
#include "game/dinosaur/Flame.hpp"
#include "game/dinosaur/JoystickController.hpp"
#include "game/dinosaur/LaserController.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/PlayerManager.hpp"
#include "game/dinosaur/Rocket.hpp"
#include "game/dinosaur/SensitivityWeapon.hpp"
#include "game/dinosaur/SpawnGun.hpp"
#include "game/dinosaur/SpellDonate.hpp"
#include "game/dinosaur/WeaponHolding.hpp"
#include "game/dinosaur/WeaponItem.hpp"
#include "game/effects/ParticleController.hpp"
#include "game/effects/ParticlesFactory.hpp"
#include "game/effects/SoundManager.hpp"
#include "game/level/ArmyFactory.hpp"
#include "game/level/Comfort.hpp"
#include "game/level/CustomMap.hpp"
#include "game/level/DeadZone.hpp"
#include "game/level/DisableMap.hpp"
#include "game/level/MapController.hpp"
#include "game/level/MissionPointer.hpp"
#include "game/level/NarrowLayout.hpp"
#include "game/level/ProcessMap.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"
#include "game/menu/MenuTypes.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/MnG_PlayerController.hpp"
#include "game/minigame/MnG_PosDetect.hpp"
#include "game/minigame/MnG_ThingCollision.hpp"
#include "game/minigame/MnG_enemy.hpp"
#include "game/minigame/Mng_BlockController.hpp"
#include "game/minigame/Mng_CameraFollow.hpp"
#include "game/minigame/Mng_Controller.hpp"
#include "game/minigame/Mng_PeopleController.hpp"
#include "game/minigame/Mng_ScoreController.hpp"
#include "game/services/AdsManager.hpp"
#include "game/services/MoreAppContent.hpp"
#include "game/services/OpenLink.hpp"
#include "game/services/Rater.hpp"
#include "game/services/RemoteSetting.hpp"

namespace game {

// Has to run before a scene that names one of these types is loaded. GameSession keeps to that
// order: it registers the types at step 4 of its boot and loads the first scene at step 6.
void RegisterGameComponents() {
    // Stands ahead of the guard, so it runs on every call, even when the game's own types are
    // already present, and has to bear being repeated.
    engine::RegisterEngineComponents();
    // Held by reference so that the Add calls below fill the shared registry and not a copy of it.
    auto& r = engine::TypeRegistry::Get();
    // One key answers for the whole function: when it is present, the types, the actions and the
    // menu registration are all skipped. A new entry therefore belongs below this line, and it
    // must not go behind a second early return.
    if (r.Find("DataManager") != nullptr) return;
    // The guard looks up exactly this key. If it were changed here alone, the guard would not find
    // it and a second call would add the whole list again.
    r.Add<DataManager>("DataManager");
    // The class and its key are written separately and the compiler does not compare them, so a
    // misspelt key still builds and only shows when a lookup under the right name finds nothing.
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
    // The spelling of the key follows the class name. Lookups go by the string, so correcting it
    // here alone would cut off whatever still uses this form.
    r.Add<BuildingContruction>("BuildingContruction");
    r.Add<DrawCallOptimizer>("DrawCallOptimizer");
    r.Add<FacadeAtlas>("FacadeAtlas");
    r.Add<ThingCollision>("ThingCollision");
    r.Add<TreeFall>("TreeFall");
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
    r.Add<Rater>("Rater");
    r.Add<RemoteSetting>("RemoteSetting");
    r.Add<MoreAppContent>("MoreAppContent");
    r.Add<OpenLink>("OpenLink");
    // The sandbox and map regions.
    r.Add<CustomMap>("CustomMap");
    r.Add<DisableMap>("DisableMap");
    r.Add<ProcessMap>("ProcessMap");
    // The mini game.
    r.Add<MnG_GameController>("MnG_GameController");
    // The prefixes MnG_ and Mng_ both occur in this group and differ only in case. Copy each key
    // as it stands, since a string in the other case is a different string.
    r.Add<MnG_PlayerController>("MnG_PlayerController");
    r.Add<Mng_Controller>("Mng_Controller");
    r.Add<Mng_CameraFollow>("Mng_CameraFollow");
    r.Add<Mng_ScoreController>("Mng_ScoreController");
    r.Add<MnG_PosDetect>("MnG_PosDetect");
    r.Add<MnG_enemy>("MnG_enemy");
    r.Add<Mng_BlockController>("Mng_BlockController");
    r.Add<MnG_ThingCollision>("MnG_ThingCollision");
    r.Add<Mng_PeopleController>("Mng_PeopleController");
    r.Add<ArmyManager>("ArmyManager");
    r.Add<DeadZone>("DeadZone");
    r.Add<FocusToggle>("FocusToggle");
    r.Add<ComfortToggle>("ComfortToggle");
    r.Add<MissionPointer>("MissionPointer");
    r.Add<NarrowLayout>("NarrowLayout");
    // Its base ArmedVehicle has no entry of its own: Range, FirePeriod and Shoot are pure virtual
    // there, so it cannot be created by itself. Its Describe is still reached through the derived
    // type's Base call.
    r.Add<ArmyVehicle>("ArmyVehicle");
    r.Add<TankVehicle>("TankVehicle");
    r.Add<ArmyVehicleManager>("ArmyVehicleManager");
    r.Add<HelicopterManager>("HelicopterManager");
    r.Add<BulletController>("BulletController");
    r.Add<ArmyFactory>("ArmyFactory");

    // The one bound method here that receives the button's argument: an argument of 2 ends in
    // BackToGame(2). The other BindAction lambdas leave the int unnamed and drop it, so changing
    // the argument on those buttons has no effect.
    BindAction<UIMapManager>("UIMapManager.BackToGame", [](UIMapManager& u, int i) { u.BackToGame(i); });
    BindAction<UIMapManager>("UIMapManager.OpenPausePanel", [](UIMapManager& u, int) { u.OpenPausePanel(); });
    BindAction<UIMapManager>("UIMapManager.OpenSettingPanel", [](UIMapManager& u, int) { u.OpenSettingPanel(); });
    BindAction<UIMapManager>("UIMapManager.CloseSettingPanel", [](UIMapManager& u, int) { u.CloseSettingPanel(); });
    BindAction<MapController>("MapController.NextLv", [](MapController& m, int) { m.NextLv(); });
    BindAction<MapController>("MapController.Retry", [](MapController& m, int) { m.Retry(); });
    BindAction<MapController>("MapController.BackToMenu", [](MapController& m, int) { m.BackToMenu(); });
    // Inside this lambda r is the Rater and hides the registry reference of the same name. The
    // lambda captures nothing, so the two cannot be mixed up.
    BindAction<Rater>("Rater.btnRatingRateIt", [](Rater& r, int) { r.btnRatingRateIt(); });
    BindAction<Rater>("Rater.btnNeverRate", [](Rater& r, int) { r.btnNeverRate(); });
    BindAction<Rater>("Rater.btnRatingRemindMeLater", [](Rater& r, int) { r.btnRatingRemindMeLater(); });
    BindAction<RemoteSetting>("RemoteSetting.MoreApp", [](RemoteSetting& s, int) { s.MoreApp(); });
    BindAction<RemoteSetting>("RemoteSetting.UpdateGameVersion", [](RemoteSetting& s, int) { s.UpdateGameVersion(); });
    BindAction<RemoteSetting>("RemoteSetting.QuitGame", [](RemoteSetting& s, int) { s.QuitGame(); });
    BindAction<OpenLink>("OpenLink.Facebook", [](OpenLink& o, int) { o.Facebook(); });
    BindAction<OpenLink>("OpenLink.Youtube", [](OpenLink& o, int) { o.Youtube(); });
    // Shows (arg 1) or hides (arg 0) the target itself: a panel's own close button.
    engine::Actions::Register("GameObject.SetActive",
                              [](engine::GameObject& target, int show) { target.SetActive(show != 0); });
    BindAction<MnG_GameController>("MnG_GameController.Ready", [](MnG_GameController& g, int) { g.Ready(); });
    BindAction<MnG_GameController>("MnG_GameController.RespawnAds", [](MnG_GameController& g, int) { g.RespawnAds(); });
    BindAction<MnG_GameController>("MnG_GameController.Restart", [](MnG_GameController& g, int) { g.Restart(); });
    BindAction<MnG_GameController>("MnG_GameController.MainMenu", [](MnG_GameController& g, int) { g.MainMenu(); });
    BindAction<MnG_GameController>("MnG_GameController.Pause", [](MnG_GameController& g, int) { g.Pause(); });
    BindAction<MnG_GameController>("MnG_GameController.Resume", [](MnG_GameController& g, int) { g.Resume(); });
    // Behind the same guard as the rest, so a repeated call to this function does not register the
    // menu again.
    RegisterMenuComponents();
    // The argument is dropped, so a button cannot ask for on or off here; each press just calls
    // Toggle.
    BindAction<FocusToggle>("FocusToggle.Toggle", [](FocusToggle& f, int) { f.Toggle(); });
    BindAction<ComfortToggle>("ComfortToggle.Toggle", [](ComfortToggle& f, int) { f.Toggle(); });
}

}  // namespace game
