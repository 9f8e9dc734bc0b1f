/*
 * Connects names written as text to the menu's code, so that data can refer to components and
 * button actions without knowing the C++ types. Component types go into the type registry first,
 * then each action name gets a small function that calls one method. Every action receives an int,
 * which its function passes on, turns into a bool or ignores. The strings are the contract:
 * renaming a class or method in C++ leaves them valid, while changing a string breaks whatever
 * refers to it.
 */
#include "game/menu/MenuTypes.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/Actions.hpp"
#include "game/ButtonActions.hpp"
#include "game/core/LoadDataFirstScene.hpp"
#include "game/core/Loading.hpp"
#include "game/menu/DailyReward.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/menu/KeyBindingsCard.hpp"
#include "game/menu/ScrollController.hpp"
#include "game/menu/SettingController.hpp"
#include "game/menu/UIMainManager.hpp"
#include "game/services/AdsManager.hpp"

namespace game {

void RegisterMenuComponents() {
    auto& r = engine::TypeRegistry::Get();
    r.Add<LoadDataFirstScene>("LoadDataFirstScene");
    r.Add<Loading>("Loading");
    r.Add<GamePlayController>("GamePlayController");
    r.Add<UIMainManager>("UIMainManager");
    r.Add<DailyReward>("DailyReward");
    r.Add<ScrollController>("ScrollController");
    r.Add<SettingController>("SettingController");
    r.Add<KeyBindingsCard>("KeyBindingsCard");

    BindAction<LoadDataFirstScene>("LoadDataFirstScene.LoadScene", [](LoadDataFirstScene& l, int) { l.LoadScene(); });
    BindAction<Loading>("Loading.SetMapSelect", [](Loading& l, int map) { l.SetMapSelect(map); });
    BindAction<Loading>("Loading.LoadScene", [](Loading& l, int) { l.LoadScene(); });
    // The number works as a switch: 0 brings up the single start button, anything else the level
    // list.
    BindAction<GamePlayController>("GamePlayController.ClickPlay",
                                   [](GamePlayController& g, int lv) { g.ClickPlay(lv != 0); });
    BindAction<GamePlayController>("GamePlayController.ChangePlayer",
                                   [](GamePlayController& g, int t) { g.ChangePlayer(t); });
    BindAction<GamePlayController>("GamePlayController.ShowCustomMode",
                                   [](GamePlayController& g, int) { g.ShowCustomMode(); });
    // TimeReward pays without looking at the countdown itself; the button being disabled until the
    // countdown ends is what holds it back.
    BindAction<GamePlayController>("GamePlayController.TimeReward", [](GamePlayController& g, int) { g.TimeReward(); });
    BindAction<GamePlayController>("GamePlayController.ResetData", [](GamePlayController& g, int) { g.ResetData(); });
    BindAction<GamePlayController>("GamePlayController.ShowReview", [](GamePlayController& g, int) { g.ShowReview(); });
    // 0 plays the click sound, any other number the reward sound.
    BindAction<GamePlayController>("GamePlayController.SoundClick",
                                   [](GamePlayController& g, int r) { g.SoundClick(r != 0); });
    BindAction<KeyBindingsCard>("KeyBindingsCard.Open", [](KeyBindingsCard& k, int) { k.Open(); });
    BindAction<KeyBindingsCard>("KeyBindingsCard.Close", [](KeyBindingsCard& k, int) { k.Close(); });
    // The argument goes through unchecked because Rebind itself refuses a row outside the actions,
    // and any row while the card is closed.
    BindAction<KeyBindingsCard>("KeyBindingsCard.Rebind", [](KeyBindingsCard& k, int row) { k.Rebind(row); });
    BindAction<KeyBindingsCard>("KeyBindingsCard.ResetDefaults", [](KeyBindingsCard& k, int) { k.ResetDefaults(); });
    BindAction<UIMainManager>("UIMainManager.ShowPanel", [](UIMainManager& u, int i) { u.ShowPanel(i); });
    BindAction<UIMainManager>("UIMainManager.HidePanel", [](UIMainManager& u, int i) { u.HidePanel(i); });
    BindAction<UIMainManager>("UIMainManager.ClickBack", [](UIMainManager& u, int) { u.ClickBack(); });
    BindAction<UIMainManager>("UIMainManager.Quit", [](UIMainManager& u, int) { u.Quit(); });
    // OpenReward does not ask IsReady. It relies on the panel keeping btnClaim disabled during the
    // wait, so another button bound to this action would need the same care.
    BindAction<DailyReward>("DailyReward.OpenReward", [](DailyReward& d, int) { d.OpenReward(); });
    BindAction<ScrollController>("ScrollController.LeftRoll", [](ScrollController& s, int) { s.LeftRoll(); });
    BindAction<ScrollController>("ScrollController.RightRoll", [](ScrollController& s, int) { s.RightRoll(); });
    BindAction<ScrollController>("ScrollController.HighLightBtn",
                                 [](ScrollController& s, int i) { s.HighLightBtn(i); });
    BindAction<SettingController>("SettingController.ChangeGraphics",
                                  [](SettingController& s, int i) { s.ChangeGraphics(i); });
    BindAction<SettingController>("SettingController.ToggleFullscreen",
                                  [](SettingController& s, int) { s.ToggleFullscreen(); });
    // The video button: whichever screen asked gets the reward when the video pays out.
    engine::Actions::Register("AdsManager.ShowRewardBasedVideo", [](engine::GameObject&, int) {
        if (AdsManager* ads = AdsManager::Get()) ads->ShowRewardBasedVideo();
    });
}

}  // namespace game
