#pragma once
// A small headless game session for the game's rules: an in-memory preference store, a fixed clock, an
// eight-scene build whose scenes come back empty, and helpers to lay out a level in code. A fixture
// that needs physics or sound turns them on in Setup().

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/GameSession.hpp"
#include "game/core/DataManager.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/WeaponHolding.hpp"
#include "game/level/MapController.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"
#include "game/services/AdsManager.hpp"

namespace gametest {

inline const std::vector<std::string> BUILD = {"Main",   "Level1", "Level2",  "Level3",
                                               "Level4", "Level5", "Sandbox", "MiniGame"};

struct LevelSpec {
    int buildIndex = 1;
    int seconds = 60;
    std::vector<game::Mission> missions;
    std::vector<int> spells;
    std::vector<int> army = {1000, 3000, 5000};
    int spellChildren = 6;
};

class GameFixture : public ::testing::Test {
protected:
    // No content and no engine systems: the level is laid out in code.
    virtual game::SessionSetup Setup() const {
        game::SessionSetup s;
        s.content = false;
        s.physics = s.navigation = s.audio = s.events = false;
        s.seed = 7;
        return s;
    }
    // Tests that start over in a loop call SetUp again: the last session ends before the next opens.
    void SetUp() override {
        session.reset();
        std::string error;
        session = game::GameSession::Open(Setup(), error);
        ASSERT_NE(session, nullptr) << error;
        store = &session->store();
        engine::Clock::Set(637'000'000'000'000'000);
        // Scene switches land in empty scenes of the requested index, so tests can see where they went.
        engine::World::Get().SetSceneSource(
            [](int index, std::string&) { return std::make_unique<engine::Scene>(BUILD[index], index); }, BUILD);
    }
    void TearDown() override { session.reset(); }

    engine::World& world() { return engine::World::Get(); }

    // The persistent DataManager, created as the menu scene would create it.
    game::DataManager* MakeDataManager() {
        auto* go = world().activeScene().CreateObject("DataManager");
        auto* dm = go->AddComponent<game::DataManager>();
        dinoTemplate = world().templateScene().CreateObject("dino");
        dinoTemplate->AddComponent<game::PlayerController>()->health = 100.0f;
        dm->playerPrefabs = {engine::Template(dinoTemplate)};
        return dm;
    }

    engine::Text* AddText(engine::GameObject* parent, const std::string& name) {
        auto* go = world().activeScene().CreateObject(name);
        go->SetParent(parent, false);
        return go->AddComponent<engine::Text>();
    }
    engine::GameObject* AddObject(engine::GameObject* parent, const std::string& name, bool active = true) {
        auto* go = world().activeScene().CreateObject(name);
        go->SetParent(parent, false);
        go->SetActive(active);
        return go;
    }

    // Lays out a level scene (controller, score, HUD with its widgets) and makes it the active scene;
    // its first frame has not run yet.
    void MakeLevel(const LevelSpec& plan) {
        auto scene = std::make_unique<engine::Scene>(BUILD[plan.buildIndex], plan.buildIndex);
        engine::Scene* s = scene.get();
        world().SetActiveScene(std::move(scene));
        (void)s;

        auto* mapGo = world().activeScene().CreateObject("MapController");
        mapGo->SetActive(false);  // fields first, then creation, as a loaded scene would
        map = mapGo->AddComponent<game::MapController>();
        map->secondPerMap = plan.seconds;
        map->missions = plan.missions;
        map->timeToSpawnSpell = plan.spells;
        map->scoreToSpawnArmy = plan.army;
        score = mapGo->AddComponent<game::ScoreManager>();
        auto* arrivals = world().activeScene().CreateObject("Arrivals");
        map->pos = {AddObject(arrivals, "A0"), AddObject(arrivals, "A1")};
        spells = world().activeScene().CreateObject("HpSpell");
        for (int i = 0; i < plan.spellChildren; ++i) AddObject(spells, "Spell" + std::to_string(i), false);
        map->hpSpell = spells;

        auto* hudGo = world().activeScene().CreateObject("HUD");
        hudGo->SetActive(false);
        hud = hudGo->AddComponent<game::UIMapManager>();
        auto* mainGame = AddObject(hudGo, "MainGame");
        hud->mainGame = mainGame;
        hud->time = AddText(mainGame, "Time");
        hud->score = AddText(mainGame, "Combo");
        hud->score->gameObject()->AddComponent<engine::Animator>();
        hud->totalScore = AddText(mainGame, "TotalScore");
        auto* hpGo = AddObject(mainGame, "Hp");
        hud->Hp = hpGo->AddComponent<engine::Slider>();
        hud->warningTable = AddObject(mainGame, "Warning", false);
        for (size_t i = 0; i < plan.missions.size(); ++i) hud->textMission.emplace_back(AddText(mainGame, "M"));
        auto* briefing = AddObject(hudGo, "PanelMission", false);
        hud->panelMission = briefing;
        for (size_t i = 0; i < plan.missions.size(); ++i) hud->listMission.emplace_back(AddText(briefing, "L"));
        auto* panel = AddObject(hudGo, "PanelSetting", false);
        hud->panelSetting = panel;
        hud->titleTable = AddText(panel, "Title");
        hud->titleTable->gameObject()->AddComponent<engine::Animator>();
        hud->scoreFinal = AddText(panel, "ScoreFinal");
        hud->highScore = AddText(panel, "HighScore");
        for (int i = 0; i < 3; ++i) {
            auto* a = AddObject(panel, "Anchor" + std::to_string(i));
            a->transform().SetLocalPosition(glm::vec3(100.0f * static_cast<float>(i), -50, 0));
            hud->positions.emplace_back(a);
        }
        hud->btnNextLv = AddObject(panel, "Next", false);
        hud->btnBack = AddObject(panel, "Back");
        hud->btnMenu = AddObject(panel, "Menu");
        hud->btnRetry = AddObject(panel, "Retry", false);
        hud->btnSetting = AddObject(panel, "Setting");
        hud->settingTable = AddObject(panel, "SettingTable", false);
        hud->notiTable = AddObject(panel, "Noti");

        mapGo->SetActive(true);
        hudGo->SetActive(true);
    }

    // The HUD's four weapon slots under `parent`, each with its icon, magazine count and energy bar.
    void MakeWeaponSlots(engine::GameObject* parent) {
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* slotGo = AddObject(parent, "Slot" + std::to_string(i), false);
            slotGo->AddComponent<engine::Image>();
            AddObject(slotGo, "Icon")->AddComponent<engine::Image>();
            AddText(slotGo, "Mag");
            engine::GameObject* bar = AddObject(slotGo, "EnergyBar", false);
            auto* energy = AddObject(bar, "Energy")->AddComponent<engine::Image>();
            auto* slot = slotGo->AddComponent<game::WeaponHolding>();
            slot->index = i;
            slot->sliderEnergy = energy;
            slotGo->SetActive(true);
            hud->weapons.emplace_back(slot);
        }
    }

    // Frames until `seconds` of game time have passed (a paused game still steps frames).
    void RunSeconds(float seconds) { session->Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    void Frames(int n) { session->Frames(n); }

    // A destroyer's report: the kind's counter goes up, then the HUD hears of it if the level has that kind.
    void Destroyed(game::TypeMission kind) { map->CountDestroyed(kind); }
    void Scored(int points) { score->AddToCombo(points); }

    std::unique_ptr<game::GameSession> session;
    engine::PrefStore* store = nullptr;
    engine::GameObject* dinoTemplate = nullptr;
    game::MapController* map = nullptr;
    game::ScoreManager* score = nullptr;
    game::UIMapManager* hud = nullptr;
    engine::GameObject* spells = nullptr;
};

}  // namespace gametest
