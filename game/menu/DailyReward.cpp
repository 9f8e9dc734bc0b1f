/*
 * Runs the daily reward from two stored values, the tick of the last claim and the day to claim
 * next. Enabling the panel loads both, paints the seven cells, sets the claim button and starts a
 * routine that looks once a second whether the wait is over. A claim stamps the time, pays the
 * day's experience and stores the following day; it also disables the button, which is what makes
 * the running routine count down again.
 */
#include "game/menu/DailyReward.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Clock.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/StringData.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/menu/UIMainManager.hpp"

namespace game {

void DailyReward::Describe(engine::TypeBuilder<DailyReward>& t) {
    t.Field("btnClaim", &DailyReward::btnClaim)
        .Field("txtTime", &DailyReward::txtTime)
        .Field("valueReward", &DailyReward::valueReward)
        .Field("listReward", &DailyReward::listReward)
        .Field("currentDay", &DailyReward::currentDay);
}

// Both numbers are checked against their lists, so a short cell list or sprite table, or a missing
// UIMainManager, leaves the cell as it was.
void DailyReward::SetCell(int index, int look) {
    if (!listReward || index < 0) return;
    const auto& cells = listReward->children();
    if (index >= static_cast<int>(cells.size())) return;
    const UIMainManager* ui = UIMainManager::Get();
    if (ui == nullptr || look < 0 || look >= static_cast<int>(ui->sprites.size())) return;
    if (auto* img = cells[static_cast<size_t>(index)]->GetComponent<engine::Image>())
        img->sprite = ui->sprites[static_cast<size_t>(look)];
}

void DailyReward::OnEnable() {
    // With nothing stored the last claim counts as tick 0, so the wait is measured from the start
    // of the clock.
    timeNow = ParseTicks(engine::Prefs::GetString(StringData::KEY_DAILY_REWARD, "0"), 0);
    SetDisplay();
    if (!IsReady()) {
        if (btnClaim) btnClaim->interactable = false;
        // SetDisplay has just given this cell look 1, so the override must follow it. On day 3
        // cells 0 to 2 get look 1 and the rest 0; then cell 2 becomes 0 while waiting, or 2 when
        // ready.
        SetCell(currentDay - 1, 0);
    } else {
        SetCell(currentDay - 1, 2);
    }
    engine::Log::Info("daily reward: day {}", currentDay);
    StartRoutine(OtherUpdate());
}

bool DailyReward::IsReady() {
    diff = engine::Clock::NowTicks() - timeNow;
    sc = diff / engine::Clock::TICKS_PER_SECOND;
    const DataManager* data = DataManager::Get();
    secondLeft = static_cast<float>((data != nullptr ? data->timeToGetReward : 0) - sc);
    if (CutToInt(secondLeft) > 0) return false;
    if (txtTime) txtTime->text = "Ready!";
    return true;
}

// 7384 seconds: h is 2, which leaves 184; 184 / 60 gives 3 minutes and the remainder is 4, so "2h
// 03m 04s".
std::string DailyReward::CountdownText(float secondsLeft) {
    const int h = CutToInt(secondsLeft / 3600.0f);
    secondsLeft -= static_cast<float>(h) * 3600.0f;
    const int mm = CutToInt(secondsLeft) / 60;
    const int ss = CutToInt(std::fmod(secondsLeft, 60.0f));
    return fmt::format("{}h {:02}m {:02}s", h, mm, ss);
}

engine::Routine DailyReward::OtherUpdate() {
    // One pass a second while the panel is open; closing the panel ends the routine.
    while (true) {
        // An enabled button means the day is already claimable, so the pass does nothing and
        // "Ready!" stays up until OpenReward disables the button.
        if (btnClaim && !btnClaim->interactable) {
            if (IsReady()) {
                btnClaim->interactable = true;
                SetCell(currentDay - 1, 2);
            } else {
                timeLeftTxt = CountdownText(secondLeft);
                if (txtTime) txtTime->text = timeLeftTxt;
            }
        }
        co_await engine::Wait{1.0f};
    }
}

void DailyReward::SetDisplay() {
    currentDay = engine::Prefs::GetInt(StringData::KEY_DATE_OF_REWARD, 1);
    // A stored day outside the cycle (an edited store) starts the cycle again.
    if (currentDay < 1 || currentDay > 7) currentDay = 1;
    for (int i = 0; i < 7; ++i) SetCell(i, i < currentDay ? 1 : 0);
}

void DailyReward::OpenReward() {
    // 1-2.
    timeNow = engine::Clock::NowTicks();
    engine::Prefs::SetString(StringData::KEY_DAILY_REWARD, std::to_string(timeNow));
    if (btnClaim) btnClaim->interactable = false;
    // 3.
    const float add = currentDay >= 1 && currentDay <= static_cast<int>(valueReward.size())
                          ? valueReward[static_cast<size_t>(currentDay - 1)]
                          : 0.0f;
    // The sum starts from the stored experience, not from the controller's copy, and is then
    // written to both so that the lock rule sees the new total. A day beyond valueReward adds 0.
    const float total = engine::Prefs::GetFloat(StringData::KEY_EXP, 0.0f) + add;
    engine::Prefs::SetFloat(StringData::KEY_EXP, total);
    if (GamePlayController* game = GamePlayController::Get()) game->exp = total;
    // 4-5.
    UIMainManager* ui = UIMainManager::Get();
    if (ui != nullptr) ui->UpdateExp();
    // SetDisplay reloads currentDay from the store, which still holds the day just claimed. The
    // increment must therefore come after it, and the new day is stored last.
    SetDisplay();
    currentDay += 1;
    if (ui != nullptr) ui->isRewardReady();
    // 6.
    if (currentDay > 7) {
        // Claiming day 7 makes currentDay 8: every cell goes back to look 0 and day 1 is stored.
        for (int i = 0; i < 7; ++i) SetCell(i, 0);
        currentDay = 1;
    }
    // 7.
    engine::Prefs::SetInt(StringData::KEY_DATE_OF_REWARD, currentDay);
    if (GamePlayController* game = GamePlayController::Get()) game->SoundClick(true);
}

}  // namespace game
