// The menu and the runner as a desktop player meets them, on their real scenes: laid out on every kind
// of screen, the pad's B, Start and Back, a window that loses its focus, and the card of key bindings.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/EventTranslator.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/KeyNames.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/SceneLoader.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/GameTypes.hpp"
#include "game/core/Boot.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/KeyBindings.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/menu/KeyBindingsCard.hpp"
#include "game/menu/UIMainManager.hpp"
#include "game/minigame/MnG_GameController.hpp"
#include "game/minigame/MnG_PlayerController.hpp"

namespace {

using engine::GameObject;
using engine::Input;
using engine::PointerEvent;

constexpr int MENU = 0;
constexpr int RUNNER = 7;

class ScreenTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine::World::Get().RemoveSystem(&events);
        engine::World::Reset();
        Input::Get().Reset();
        engine::Prefs::Use(nullptr);
    }

    void Open(int scene, glm::ivec2 screen = {1280, 720}) {
        engine::World::Reset();
        Input::Get().Reset();
        Input::Get().SetScreenSize(screen);
        screen_ = screen;
        store = engine::PrefStore::OpenInMemory();
        engine::Prefs::Use(store.get());
        engine::Prefs::SetInt("first_time", 1);  // not the first run, which wipes the store
        for (const auto& [key, value] : stored) engine::Prefs::SetString(key, value);
        engine::Random::InitState(3);
        game::RegisterGameComponents();
        loader = std::make_unique<engine::SceneLoader>(STOMPOLIS_SOURCE_CONTENT_DIR);
        std::string error;
        ASSERT_TRUE(loader->LoadBuildList(error)) << error;
        auto& world = engine::World::Get();
        world.AddSystem(&events);
        loader->Install(world);
        game::BootPersistentManagers([&](const std::string& n, std::string& e) { return loader->GetTemplate(n, e); });
        game::SelectScene(scene);
        auto s = loader->LoadScene(scene, error);
        ASSERT_TRUE(s) << error;
        ASSERT_TRUE(loader->errors().empty()) << loader->errors().front();
        world.SetActiveScene(std::move(s));
        Frames(2);
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Step();
            Input::Get().BeginFrame();
        }
    }
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    static void PressPad(engine::PadButton b) {
        Input::Get().SetPadButton(b, true);
        Frames(1);
        Input::Get().SetPadButton(b, false);
    }
    static void PressKey(engine::Key k) {
        Input::Get().SetKey(k, true);
        Frames(1);
        Input::Get().SetKey(k, false);
        Frames(1);
    }
    static void Tap(const GameObject& go) {
        Frames(1);
        const glm::vec2 at = go.GetComponent<engine::RectTransform>()->screenRect().center();
        Input::Get().PushPointer(PointerEvent::Type::Down, 1, at);
        Frames(1);
        Input::Get().PushPointer(PointerEvent::Type::Up, 1, at);
        Frames(1);
    }
    static void SendWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        static engine::EventTranslator translator;
        translator.Translate(e, Input::Get(), engine::EventView{});
    }

    // `path` under the scene's root object `root` ("MenuUI", "HUD").
    GameObject* Find(const char* root, const std::string& path) {
        GameObject* r = engine::World::Get().activeScene().Find(root);
        GameObject* go = r != nullptr ? r->FindChild(path) : nullptr;
        EXPECT_NE(go, nullptr) << root << "/" << path;
        return go;
    }
    bool Shown(const char* root, const std::string& path) {
        GameObject* go = Find(root, path);
        return go != nullptr && go->activeInHierarchy();
    }

    // Each widget lies inside the screen, and none covers another.
    void ExpectOnScreenAndApart(const char* root, const std::vector<std::string>& paths) {
        std::vector<std::pair<std::string, engine::UiRect>> seen;
        for (const std::string& p : paths) {
            GameObject* go = Find(root, p);
            if (go == nullptr) continue;
            EXPECT_TRUE(go->activeInHierarchy()) << p << " is not shown";
            const engine::UiRect r = go->GetComponent<engine::RectTransform>()->screenRect();
            EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= screen_.x + 0.5f &&
                        r.max.y <= screen_.y + 0.5f)
                << p << " runs off the screen: " << r.min.x << "," << r.min.y << " - " << r.max.x << "," << r.max.y;
            for (const auto& [other, o] : seen) EXPECT_FALSE(r.Overlaps(o)) << p << " overlaps " << other;
            seen.emplace_back(p, r);
        }
    }

    std::vector<std::pair<std::string, std::string>> stored;  // put in the store before the scene opens
    std::unique_ptr<engine::PrefStore> store;
    std::unique_ptr<engine::SceneLoader> loader;
    engine::EventSystem events;
    glm::ivec2 screen_{1280, 720};
};

// --- layout ------------------------------------------------------------------------------------------

class ScreenLayoutTest : public ScreenTest, public ::testing::WithParamInterface<glm::ivec2> {};

const std::vector<std::string> TOP_BAR = {"TopBar/ExpBox", "TopBar/Daily", "TopBar/VideoReward",
                                          "TopBar/TimeReward"};

TEST_P(ScreenLayoutTest, TheMenusPanelsAndCardsFitAndKeepApart) {
    Open(MENU, GetParam());
    game::UIMainManager* ui = game::UIMainManager::Get();
    ASSERT_NE(ui, nullptr);
    std::vector<std::string> start = TOP_BAR;
    for (const char* n : {"Title", "Tag", "Play", "Sandbox", "MiniGame", "Settings", "Rate", "Reset", "Quit",
                          "Version", "MoreGames", "Facebook", "Youtube"})
        start.push_back(std::string("StartPanel/") + n);
    {
        SCOPED_TRACE("the start panel");
        ExpectOnScreenAndApart("MenuUI", start);
    }

    // The roster, with its level list and then with its single start button.
    ui->HidePanel(0);
    ui->ShowPanelQuiet(1);
    GameObject* list = Find("MenuUI", "RosterPanel/PlayMap/LevelList");
    GameObject* startButton = Find("MenuUI", "RosterPanel/PlayMap/Start");
    ASSERT_TRUE(list && startButton);
    std::vector<std::string> roster = TOP_BAR;
    for (const char* n : {"NameBox", "Require", "Prev", "Next", "Back"}) roster.push_back(std::string("RosterPanel/") + n);
    for (GameObject* entry : {list, startButton}) {
        SCOPED_TRACE(entry->name);
        list->SetActive(entry == list);
        startButton->SetActive(entry == startButton);
        Frames(2);
        auto withEntry = roster;
        withEntry.push_back("RosterPanel/PlayMap/" + entry->name);
        ExpectOnScreenAndApart("MenuUI", withEntry);
    }

    // Every card, one at a time.
    const std::pair<int, const char*> cards[] = {{3, "DailyPanel/Card"},     {4, "RewardPanel/Card"},
                                                 {5, "SandboxPanel/Card"},   {6, "ResetPanel/Card"},
                                                 {7, "SettingTable/Card"}};
    for (const auto& [index, card] : cards) {
        SCOPED_TRACE(card);
        ui->ShowPanelQuiet(index);
        Frames(2);
        ExpectOnScreenAndApart("MenuUI", {card});
        ui->HidePanel(index);
    }
    ui->ShowPanelQuiet(game::UIMainManager::LOADING_PANEL);
    Frames(2);
    ExpectOnScreenAndApart("MenuUI", {"LoadingPanel/Title", "LoadingPanel/Bar", "LoadingPanel/Tip"});
}

TEST_P(ScreenLayoutTest, TheRunnersWidgetsAndCardsFitAndKeepApart) {
    Open(RUNNER, GetParam());
    game::MnG_GameController* g = game::MnG_GameController::Get();
    ASSERT_NE(g, nullptr);
    {
        SCOPED_TRACE("the start card over the run");
        ExpectOnScreenAndApart("HUD", {"ScoreBox", "PauseButton", "Hint"});
        ExpectOnScreenAndApart("HUD", {"StartPanel/Card"});
    }
    g->Ready();
    Frames(2);
    ExpectOnScreenAndApart("HUD", {"ReadyPanel/TxtReady"});
    for (GameObject* panel : {g->pausePanel.Get(), g->gameoverPanel.Get(), g->settingTable.Get()}) {
        SCOPED_TRACE(panel->name);
        panel->SetActive(true);
        Frames(2);
        ExpectOnScreenAndApart("HUD", {panel->name + "/Card"});
        panel->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(1920, 1080),
                                           glm::ivec2(1024, 768), glm::ivec2(800, 600), glm::ivec2(1280, 1024),
                                           glm::ivec2(540, 960), glm::ivec2(1080, 2400), glm::ivec2(500, 1000),
                                           glm::ivec2(1000, 1000)),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
