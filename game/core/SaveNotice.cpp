/*
 * Turns a failed save into a log line and a banner on screen. The store calls Report through the
 * handler that Install sets. Report builds the banner the first time, then reuses it by changing
 * its text, restarting its clock and activating it. Update hides it again without destroying it.
 */
#include "game/core/SaveNotice.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

namespace {
// Above every menu, HUD and ad overlay.
constexpr int SORT_ORDER = 1000;
}  // namespace

void SaveNotice::Install(engine::PrefStore& store) {
    // The handler captures nothing, so it can be installed before a banner exists.
    store.SetFailureHandler([](const std::string& reason, const std::string& detail) { Report(reason, detail); });
}

void SaveNotice::Report(const std::string& reason, const std::string& detail) {
    const std::string message = PREFIX + reason;
    engine::Log::Error("{} ({}); the game goes on and tries again at the next save", message, detail);
    SaveNotice* notice = instance_.Get();
    if (notice == nullptr) {
        // Kept across scene loads, built in code so that no content file can keep it from showing.
        engine::GameObject* canvas = engine::World::Get().activeScene().CreateObject("SaveNotice");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>()->sortOrder = SORT_ORDER;
        engine::GameObject* bar = engine::World::Get().activeScene().CreateObject("Banner");
        bar->SetParent(canvas, false);
        bar->AddComponent<engine::RectTransform>()->Pin({0.5f, 1.0f}, {1100.0f, 56.0f}, {0.0f, -12.0f});
        bar->AddComponent<engine::Image>()->color = {0.55f, 0.08f, 0.06f, 0.92f};
        engine::GameObject* label = engine::World::Get().activeScene().CreateObject("Text");
        label->SetParent(bar, false);
        label->AddComponent<engine::RectTransform>()->Stretch(8.0f);
        // Added to the root canvas, so that switching this component's object off hides the bar
        // and the text with it.
        notice = canvas->AddComponent<SaveNotice>();
        notice->text_ = label->AddComponent<engine::Text>();
        notice->text_->fontSize = 28;
        notice->text_->alignment = engine::TextAnchor::MiddleCenter;
        notice->text_->raycastTarget = false;
        engine::DontDestroyOnLoad(canvas);
        instance_ = notice;
    }
    notice->text_->text = message;
    // Unscaled time lets the banner run out even while the game is paused. A new report restarts
    // the full 6 seconds.
    notice->shownAt_ = engine::Time::unscaledTimeAsDouble();
    notice->gameObject()->SetActive(true);
}

std::string SaveNotice::Shown() {
    const SaveNotice* notice = instance_.Get();
    // A hidden banner still holds its last message, so its active state has to be tested before
    // the text is returned.
    if (notice == nullptr || !notice->gameObject()->activeInHierarchy()) return {};
    return notice->text_->text;
}

void SaveNotice::Update() {
    const engine::PrefStore* store = engine::Prefs::Current();
    // An empty failure text means the last trouble is over. With no current store, only the time
    // limit hides the banner.
    const bool recovered = store != nullptr && store->WriteFailure().empty();
    if (recovered || engine::Time::unscaledTimeAsDouble() - shownAt_ > SHOW_SECONDS) gameObject()->SetActive(false);
}

}  // namespace game
