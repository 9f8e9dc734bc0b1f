/*
 * Runs the menu screen: which panels are up, what keys and pad buttons do, the experience bar and
 * the daily reward marker. Awake registers the shared instance and leaves just the first panel
 * showing, Start works out the reward marker, and enabling the component refreshes the bar a
 * moment later. Update only reads input, and HandleKeys takes at most one action per frame, in the
 * order settings, back, roster. Experience comes from the preference store, the amount per level
 * from GamePlayController, and the resulting level goes to DataManager.
 */
#include "game/menu/UIMainManager.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/Clock.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/EventSystem.hpp"
#include "game/core/BuildList.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/DesktopSettings.hpp"
#include "game/core/KeyBindings.hpp"
#include "game/core/StringData.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/menu/KeyBindingsCard.hpp"

namespace game {

void UIMainManager::Describe(engine::TypeBuilder<UIMainManager>& t) {
    t.Field("panel", &UIMainManager::panel)
        .Field("players", &UIMainManager::players)
        .Field("map", &UIMainManager::map)
        .Field("nameDino", &UIMainManager::nameDino)
        .Field("txtRequire", &UIMainManager::txtRequire)
        .Field("sliderExp", &UIMainManager::sliderExp)
        .Field("txtExpLevel", &UIMainManager::txtExpLevel)
        .Field("txtTimeRewardCountDown", &UIMainManager::txtTimeRewardCountDown)
        .Field("txtExpTimeReward", &UIMainManager::txtExpTimeReward)
        .Field("sttDailyReward", &UIMainManager::sttDailyReward)
        .Field("txtVersion", &UIMainManager::txtVersion)
        .Field("btnTimeReward", &UIMainManager::btnTimeReward)
        .Field("btnGetReward", &UIMainManager::btnGetReward)
        .Field("btnStart", &UIMainManager::btnStart)
        .Field("sprites", &UIMainManager::sprites)
        .Field("sttDaily", &UIMainManager::sttDaily)
        .Field("sttTimeReward", &UIMainManager::sttTimeReward)
        .Field("txtCustomNote", &UIMainManager::txtCustomNote)
        .Field("btnQuit", &UIMainManager::btnQuit);
}

int64_t ParseTicks(const std::string& s, int64_t def) {
    int64_t v = 0;
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    // The whole text must be a number: "12x" stops before the x and gives the default, as do empty
    // text and a value too big for 64 bits.
    return r.ec == std::errc() && r.ptr == end && !s.empty() ? v : def;
}

int CutToInt(float v) {
    // Only NaN differs from itself; it has no integer value, so it becomes 0.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31. Casting a float outside the int's range is
    // undefined, so 3e9 returns the int maximum without reaching the cast.
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483520.0f) return -2147483647;
    return static_cast<int>(v);
}

void UIMainManager::Awake() {
    Instance = this;
    for (size_t i = 0; i < panel.size(); ++i)
        if (panel[i]) panel[i]->SetActive(i == 0);
    if (txtVersion) txtVersion->text = std::string("Version ") + STOMPOLIS_VERSION;
#ifdef STOMPOLIS_MOBILE
    if (btnQuit) btnQuit->SetActive(false);
#endif
}

void UIMainManager::OnDestroy() {
    // Cleared only if it still points here, so that a manager that has registered since is not
    // wiped out.
    if (Instance.Get() == this) Instance = nullptr;
}

void UIMainManager::OnEnable() { StartRoutine(UpdateExpFunc()); }

engine::Routine UIMainManager::UpdateExpFunc() {
    // UpdateExp does nothing without a GamePlayController, so the short wait gives one enabled at
    // the same time a chance to register.
    co_await engine::Wait{0.01f};
    UpdateExp();
}

void UIMainManager::Start() {
    DesktopSettings::Apply();
    isRewardReady();
}

void UIMainManager::Update() { HandleKeys(); }

void UIMainManager::HandleKeys() {
    const auto& in = engine::Input::Get();
    // The card of key bindings takes the keys while it is open, the one it is given included.
    if (KeyBindingsCard::TakesKeys()) return;
    const bool back = in.GetKeyDown(engine::Key::Escape) || in.GetPadButtonDown(engine::PadButton::B);
    GamePlayController* game = GamePlayController::Get();
    // The pad's Back opens the settings from any screen but the loading one (not while A is held: Back + A
    // is the screenshot chord).
    if (in.GetPadButtonDown(engine::PadButton::Back) && !in.GetPadButton(engine::PadButton::A) &&
        !IsPanelShown(LOADING_PANEL) && !IsPanelShown(SETTINGS_PANEL)) {
        // Panels stack: this one opens over whatever is showing, and nothing is hidden.
        ShowPanel(SETTINGS_PANEL);
        return;
    }
    if (back) {
        // The topmost card first (later panels lie over earlier ones), then the roster itself. The loading
        // panel cannot be closed.
        for (int i = static_cast<int>(panel.size()) - 1; i >= 3; --i) {
            // One card per press: with 4 and 7 open, the first press closes 7 and the next closes
            // 4. Stopping at 3 leaves out the start, roster and loading panels.
            if (IsPanelShown(i)) {
                HidePanel(i);
                return;
            }
        }
        // With no card open, back acts only on the roster; on the start panel alone the press is
        // used up without effect.
        if (IsPanelShown(1)) ClickBack();
        return;
    }
    // The roster steps with the arrows and the shoulders while it is on screen and no card covers it.
    if (game == nullptr || !IsPanelShown(1)) return;
    for (int i = 3; i < static_cast<int>(panel.size()); ++i)
        if (IsPanelShown(i)) return;
    // Left is tested first, so pressing both directions in one frame counts as left.
    if (in.GetKeyDown(engine::Key::Left) || KeyBindings::Pressed(KeyAction::Left) ||
        in.GetPadButtonDown(engine::PadButton::LeftShoulder))
        game->ChangePlayer(1);
    else if (in.GetKeyDown(engine::Key::Right) || KeyBindings::Pressed(KeyAction::Right) ||
             in.GetPadButtonDown(engine::PadButton::RightShoulder))
        game->ChangePlayer(0);
}

void UIMainManager::UpdateExp() {
    const float e = engine::Prefs::GetFloat(StringData::KEY_EXP, 0.0f);
    const GamePlayController* game = GamePlayController::Get();
    const float m = game != nullptr ? game->maxExpPerLevel : 0.0f;
    // Guards the division and fmod below. Without a controller the bar, the label and the stored
    // level all keep their old values.
    if (m <= 0.0f) return;
    // Total experience splits into whole levels and a remainder: 250 at 100 per level is level 2,
    // with the bar at 50 of 100.
    const int level = static_cast<int>(e / m);
    if (sliderExp) {
        // The range is set before the value, so the value is placed on the new scale.
        sliderExp->maxValue = m;
        sliderExp->SetValueWithoutNotify(std::fmod(e, m));
    }
    if (DataManager* data = DataManager::Get()) data->curLv = level;
    if (txtExpLevel) txtExpLevel->text = "Level " + std::to_string(level);
}

bool UIMainManager::IsPanelShown(int index) const {
    // An index out of range or an empty slot counts as not shown, so callers can pass fixed panel
    // numbers without checking the list.
    return index >= 0 && index < static_cast<int>(panel.size()) && panel[static_cast<size_t>(index)] &&
           panel[static_cast<size_t>(index)]->activeSelf();
}

void UIMainManager::ShowPanelQuiet(int index) {
    if (index >= 0 && index < static_cast<int>(panel.size()) && panel[static_cast<size_t>(index)])
        panel[static_cast<size_t>(index)]->SetActive(true);
}

void UIMainManager::ShowPanel(int index) {
    ShowPanelQuiet(index);
    // The click is the only difference from ShowPanelQuiet, and it is skipped when there is no
    // controller.
    if (GamePlayController* game = GamePlayController::Get()) game->SoundClick(false);
}

void UIMainManager::HidePanel(int index) {
    if (index >= 0 && index < static_cast<int>(panel.size()) && panel[static_cast<size_t>(index)])
        panel[static_cast<size_t>(index)]->SetActive(false);
    // The focus of a closed card would otherwise be lost; the next Tab starts from the top panel.
    if (auto* events = engine::EventSystem::current()) events->SetFocused(nullptr);
}

void UIMainManager::ClickBack() {
    // Saved before the scene load is requested, while this scene's data is still in place.
    if (DataManager* data = DataManager::Get()) data->SaveDataTimeReward();
    engine::World::Get().LoadScene(BuildList::Menu());
}

void UIMainManager::isRewardReady() {
    // A missing or unreadable time becomes 0, so the whole clock reading counts as time passed.
    timeNow = ParseTicks(engine::Prefs::GetString(StringData::KEY_DAILY_REWARD, "0"), 0);
    diff = engine::Clock::NowTicks() - timeNow;
    sc = diff / engine::Clock::TICKS_PER_SECOND;
    const DataManager* data = DataManager::Get();
    // Waiting time less whole seconds passed: with 86400 to wait, 90000 passed gives -3600 and the
    // marker shows, while 80000 leaves 6400 and hides it. A clock set back makes the wait longer.
    secondLeft = static_cast<float>((data != nullptr ? data->timeToGetReward : 0) - sc);
    if (sttDailyReward) sttDailyReward->text.clear();
    if (sttDaily) sttDaily->SetActive(CutToInt(secondLeft) <= 0);
}

// Passes the request to the input layer instead of ending the program here.
void UIMainManager::Quit() { engine::Input::Get().RequestQuit(); }

}  // namespace game
