#include "app/BotMenu.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/DataManager.hpp"
#include "game/level/UIMapManager.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/menu/UIMainManager.hpp"

namespace {

constexpr int THINK_FRAMES = 20;  // a third of a second between presses, as a quick player would

engine::Button* FindButton(engine::GameObject* root, const std::string& name) {
    if (root == nullptr) return nullptr;
    if (root->name == name)
        if (auto* b = root->GetComponent<engine::Button>()) return b;
    for (const auto& c : root->children())
        if (engine::Button* b = FindButton(c.get(), name)) return b;
    return nullptr;
}

bool Shown(const engine::GameObject* go) { return go != nullptr && go->activeInHierarchy(); }

}  // namespace

bool BotMenu::Press(engine::Button* b) {
    if (b == nullptr || !b->IsInteractable()) return false;
    engine::Log::Debug("bot presses '{}'", b->gameObject()->name);
    b->Press();
    ++presses_;
    wait_ = THINK_FRAMES;
    return true;
}

bool BotMenu::PressNamed(engine::GameObject* root, const std::string& name) { return Press(FindButton(root, name)); }

bool BotMenu::InMenu() {
    game::UIMainManager* ui = game::UIMainManager::Get();
    game::GamePlayController* menu = game::GamePlayController::Get();
    if (ui == nullptr || menu == nullptr) return false;
    endFrames_ = 0;
    if (wait_ > 0) {
        --wait_;
        return true;
    }
    auto panel = [&](int i) -> engine::GameObject* {
        return i < static_cast<int>(ui->panel.size()) ? ui->panel[static_cast<size_t>(i)].Get() : nullptr;
    };
    if (Shown(panel(2))) return true;  // loading
    // Close what opens, claiming what it offers.
    if (Shown(panel(4))) return PressNamed(panel(4), "Ok"), true;
    if (Shown(panel(3))) {
        if (!PressNamed(panel(3), "Claim")) PressNamed(panel(3), "Close");
        return true;
    }
    for (int i = 5; i < static_cast<int>(ui->panel.size()); ++i)
        if (Shown(panel(i))) return PressNamed(panel(i), i == 6 ? "No" : "Close"), true;
    // A ready reward first.
    if (Shown(ui->sttDaily.Get())) return PressNamed(ui->gameObject(), "Daily"), true;
    if (ui->btnTimeReward && Press(ui->btnTimeReward.Get())) return true;
    if (Shown(panel(0))) return PressNamed(panel(0), "Play"), true;
    if (!Shown(panel(1))) {
        wait_ = THINK_FRAMES;  // the fly-in; then a look at the roster before the first press
        return true;
    }
    // The best dinosaur it may play: the last playable one in the roster.
    game::DataManager* data = game::DataManager::Get();
    int best = 0;
    for (int i = 0; i < menu->RosterSize(); ++i)
        if (menu->IsUnlocked(i)) best = i;
    if (data != nullptr && data->curPlayer != best) return PressNamed(panel(1), "Next"), true;
    // The highest open level, then start.
    if (ui->btnStart && Shown(ui->btnStart->gameObject())) return Press(ui->btnStart.Get()), true;
    engine::GameObject* list = menu->listLevel.Get();
    if (list != nullptr) {
        engine::Button* top = nullptr;
        for (const auto& c : list->children())
            if (c->activeSelf())
                if (auto* b = c->GetComponent<engine::Button>()) top = b;
        if (top != nullptr) Press(top);
    }
    return true;
}

void BotMenu::OnEndPanel() {
    game::UIMapManager* hud = game::UIMapManager::Get();
    if (hud == nullptr || !hud->levelEnded) return;
    // Read the panel for two seconds; after the last city Next leads nowhere, so Menu follows.
    if (!(endHud_ == hud)) endFrames_ = 0;
    endHud_ = hud;
    ++endFrames_;
    if (endFrames_ == 120 && hud->btnNextLv && hud->btnNextLv->activeInHierarchy())
        Press(hud->btnNextLv->GetComponent<engine::Button>());
    else if (endFrames_ == 120 || endFrames_ == 240)
        if (hud->btnMenu) Press(hud->btnMenu->GetComponent<engine::Button>());
}
