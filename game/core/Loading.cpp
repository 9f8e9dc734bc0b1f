/*
 * Carries out a scene change from the menu. SetMapSelect records the build index and the mode
 * flags; LoadScene then starts a routine that shows the panel, loads in the background and decides
 * when the new scene may activate. Without a SetMapSelect call first, the index already in
 * mapSelected is loaded.
 */
#include "game/core/Loading.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/BuildList.hpp"
#include "game/core/DataManager.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/menu/UIMainManager.hpp"
#include "game/services/AdsManager.hpp"

namespace game {

// The index is kept even when there is no DataManager; at most one of the two flags ends up true.
void Loading::SetMapSelect(int map) {
    mapSelected = map;
    DataManager* data = DataManager::Get();
    if (data == nullptr) return;
    if (map == BuildList::MiniGame()) {
        data->isEndlessMap = true;
        data->isCustomMap = false;
    } else {
        data->isCustomMap = map == BuildList::Sandbox();
        data->isEndlessMap = false;
    }
}

void Loading::LoadScene() {
    // A second press while the panel is up would start a second load of the same scene.
    if (loading_) return;
    if (DataManager* data = DataManager::Get()) data->SaveDataTimeReward();
    if (GamePlayController* game = GamePlayController::Get()) game->SoundClick(false);
    loading_ = true;
    StartRoutine(LoadRoutine());
}

engine::Routine Loading::LoadRoutine() {
    if (UIMainManager* ui = UIMainManager::Get()) ui->ShowPanelQuiet(2);
    if (bar) bar->SetValueWithoutNotify(0.0f);
    co_await engine::Wait{PANEL_SECONDS};
    op_ = engine::World::Get().LoadSceneAsync(mapSelected);
    op_->allowSceneActivation = false;
    float elapsed = 0.0f;
    while (!op_->isDone()) {
        elapsed += engine::Time::deltaTime();
        // Follows time, not real progress, and counts the panel's second: at elapsed 1 it shows (1
        // + 1) / (1 + 3) = 0.5.
        if (bar) bar->SetValueWithoutNotify(std::min(1.0f, (PANEL_SECONDS + elapsed) / (PANEL_SECONDS + HOLD_SECONDS)));
        // Progress waits at 0.9 while activation is held, so a good load finishes only after this
        // release.
        if (op_->progress() >= 0.9f && elapsed > HOLD_SECONDS) {
            op_->allowSceneActivation = true;
            if (AdsManager* ads = AdsManager::Get()) ads->ShowInterstitial();
        }
        co_await engine::NextFrame{};
    }
    // A load that failed leaves the menu as it was, usable again.
    loading_ = false;
    if (op_->failed())
        if (UIMainManager* ui = UIMainManager::Get()) ui->HidePanel(2);
}

void Loading::Describe(engine::TypeBuilder<Loading>& t) {
    t.Field("mapSelected", &Loading::mapSelected).Field("bar", &Loading::bar);
}

}  // namespace game
