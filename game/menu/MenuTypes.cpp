#include "game/menu/MenuTypes.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/TypeRegistry.hpp"
#include "engine/ui/Actions.hpp"
#include "game/core/LoadDataFirstScene.hpp"
#include "game/core/Loading.hpp"
#include "game/menu/DailyReward.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/menu/ScrollController.hpp"
#include "game/menu/SettingController.hpp"
#include "game/menu/UIMainManager.hpp"
#include "game/services/AdsManager.hpp"

namespace game {

namespace {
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

void RegisterMenuComponents() {
    auto& r = engine::TypeRegistry::Get();
    r.Add<LoadDataFirstScene>("LoadDataFirstScene");
    r.Add<Loading>("Loading");
    r.Add<GamePlayController>("GamePlayController");
    r.Add<UIMainManager>("UIMainManager");
    r.Add<DailyReward>("DailyReward");
    r.Add<ScrollController>("ScrollController");
    r.Add<SettingController>("SettingController");

    Bind<LoadDataFirstScene>("LoadDataFirstScene.LoadScene", [](LoadDataFirstScene& l, int) { l.LoadScene(); });
    Bind<Loading>("Loading.SetMapSelect", [](Loading& l, int map) { l.SetMapSelect(map); });
    Bind<Loading>("Loading.LoadScene", [](Loading& l, int) { l.LoadScene(); });
    Bind<GamePlayController>("GamePlayController.ClickPlay",
                             [](GamePlayController& g, int lv) { g.ClickPlay(lv != 0); });
    Bind<GamePlayController>("GamePlayController.ChangePlayer",
                             [](GamePlayController& g, int t) { g.ChangePlayer(t); });
    Bind<GamePlayController>("GamePlayController.ShowCustomMode",
                             [](GamePlayController& g, int) { g.ShowCustomMode(); });
    Bind<GamePlayController>("GamePlayController.TimeReward", [](GamePlayController& g, int) { g.TimeReward(); });
    Bind<GamePlayController>("GamePlayController.ResetData", [](GamePlayController& g, int) { g.ResetData(); });
    Bind<GamePlayController>("GamePlayController.ShowReview", [](GamePlayController& g, int) { g.ShowReview(); });
    Bind<GamePlayController>("GamePlayController.SoundClick",
                             [](GamePlayController& g, int r) { g.SoundClick(r != 0); });
    Bind<UIMainManager>("UIMainManager.ShowPanel", [](UIMainManager& u, int i) { u.ShowPanel(i); });
    Bind<UIMainManager>("UIMainManager.HidePanel", [](UIMainManager& u, int i) { u.HidePanel(i); });
    Bind<UIMainManager>("UIMainManager.ClickBack", [](UIMainManager& u, int) { u.ClickBack(); });
    Bind<UIMainManager>("UIMainManager.Quit", [](UIMainManager& u, int) { u.Quit(); });
    Bind<DailyReward>("DailyReward.OpenReward", [](DailyReward& d, int) { d.OpenReward(); });
    Bind<ScrollController>("ScrollController.LeftRoll", [](ScrollController& s, int) { s.LeftRoll(); });
    Bind<ScrollController>("ScrollController.RightRoll", [](ScrollController& s, int) { s.RightRoll(); });
    Bind<ScrollController>("ScrollController.HighLightBtn", [](ScrollController& s, int i) { s.HighLightBtn(i); });
    Bind<SettingController>("SettingController.ChangeGraphics",
                            [](SettingController& s, int i) { s.ChangeGraphics(i); });
    Bind<SettingController>("SettingController.ToggleFullscreen",
                            [](SettingController& s, int) { s.ToggleFullscreen(); });
    // The video button: whichever screen asked gets the reward when the video pays out.
    engine::Actions::Register("AdsManager.ShowRewardBasedVideo", [](engine::GameObject&, int) {
        if (AdsManager* ads = AdsManager::Get()) ads->ShowRewardBasedVideo();
    });
}

}  // namespace game
