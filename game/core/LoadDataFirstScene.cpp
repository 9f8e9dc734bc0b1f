/*
 * Starts loading the menu scene when its object awakes and mirrors the progress into a slider and
 * a text, each of which may be absent. A single routine starts the load, then refreshes the
 * display once a frame until the operation is done.
 */
#include "game/core/LoadDataFirstScene.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/BuildList.hpp"

namespace game {

float LoadDataFirstScene::Share(float progress) { return std::clamp(progress / 0.9f, 0.0f, 1.0f); }

std::string LoadDataFirstScene::PercentText(float share) {
    // A hair over the cut keeps 0.45 ÷ 0.9 at 50 rather than 49.99999.
    return std::to_string(static_cast<int>(std::floor(share * 100.0f + 1e-3f))) + "%";
}

void LoadDataFirstScene::Awake() { LoadScene(); }

void LoadDataFirstScene::LoadScene() {
    // On a retry the earlier routine must stop first, or two of them would write op_ and the
    // display.
    StopAllRoutines();
    StartRoutine(LoadRoutine());
}

void LoadDataFirstScene::Show(float progress) {
    const float p = Share(progress);
    if (percentLoading) percentLoading->text = PercentText(p);
    if (loading) loading->SetValueWithoutNotify(p);
}

engine::Routine LoadDataFirstScene::LoadRoutine() {
    auto& world = engine::World::Get();
    const int menu = BuildList::Menu();
    if (menu < 0) {
        engine::Log::Error("boot: the build has no scene named \"{}\"", BuildList::MENU);
        co_return;
    }
    op_ = world.LoadSceneAsync(menu);
    while (!op_->isDone()) {
        Show(op_->progress());
        co_await engine::NextFrame{};
    }
    // The loop exits before it can draw the finished state, so the full bar is set here.
    Show(1.0f);
}

void LoadDataFirstScene::Describe(engine::TypeBuilder<LoadDataFirstScene>& t) {
    t.Field("loading", &LoadDataFirstScene::loading).Field("percentLoading", &LoadDataFirstScene::percentLoading);
}

}  // namespace game
