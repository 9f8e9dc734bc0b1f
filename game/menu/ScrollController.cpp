/*
 * Scrolls a row of level buttons in fixed steps and turns a press on one into the chosen level.
 * Start finds the scroll view and hides the start button; HighLightBtn disables the pressed
 * button, hands the level to the loader and brings the start button back.
 */
#include "game/menu/ScrollController.hpp"

#include <algorithm>

#include "engine/scene/Fields.hpp"
#include "game/core/Loading.hpp"
#include "game/menu/UIMainManager.hpp"

namespace game {

void ScrollController::Start() {
    scrollRect = gameObject()->GetComponent<engine::ScrollRect>();
    // Taken once here: HighLightBtn re-enables buttons up to this count, so none before Start has
    // run.
    count = static_cast<int>(btns.size());
    if (UIMainManager* ui = UIMainManager::Get(); ui != nullptr && ui->btnStart)
        ui->btnStart->gameObject()->SetActive(false);
}

// The position is a share from 0 to 1, so a step from 0.05 stops at 0 rather than -0.05.
void ScrollController::LeftRoll() {
    if (scrollRect)
        scrollRect->horizontalNormalizedPosition =
            std::clamp(scrollRect->horizontalNormalizedPosition - ROLL_STEP, 0.0f, 1.0f);
}

void ScrollController::RightRoll() {
    if (scrollRect)
        scrollRect->horizontalNormalizedPosition =
            std::clamp(scrollRect->horizontalNormalizedPosition + ROLL_STEP, 0.0f, 1.0f);
}

void ScrollController::HighLightBtn(int index) {
    if (index < 0 || index >= static_cast<int>(btns.size())) return;
    // All are enabled first, because the earlier choice is not remembered.
    for (int i = 0; i < count && i < static_cast<int>(btns.size()); ++i)
        if (btns[static_cast<size_t>(i)]) btns[static_cast<size_t>(i)]->interactable = true;
    if (btns[static_cast<size_t>(index)]) btns[static_cast<size_t>(index)]->interactable = false;
    // Indices start at 0 and levels at 1: index 2 selects level 3.
    if (loadScene) loadScene->mapSelected = index + 1;
    if (UIMainManager* ui = UIMainManager::Get(); ui != nullptr && ui->btnStart) {
        ui->btnStart->gameObject()->SetActive(true);
        // Keyboard and pad players land on the start button next.
        if (auto* events = engine::EventSystem::current(); events != nullptr && events->focused() != nullptr)
            events->SetFocused(ui->btnStart.Get());
    }
}

void ScrollController::Describe(engine::TypeBuilder<ScrollController>& t) {
    t.Field("btns", &ScrollController::btns).Field("loadScene", &ScrollController::loadScene);
}

}  // namespace game
