/*
 * Runs a level from its start until it is left. Start creates the chosen dinosaur, prepares the
 * missions or the sandbox and starts the clock. From then on CountDownStep drives the level: about
 * once a second it updates the timer and lets SpawnSpell and SpawnArmy check the time and the
 * score, and when time is up it tells the HUD how the level ended. CountDestroyed feeds the
 * mission display through the slots that UpdateMission fills. NextLv, Retry and BackToMenu lead
 * out of the level, with the high score applied before the score is cleared.
 */
#include "game/level/MapController.hpp"

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/Fields.hpp"
#include "game/army/ArmyManager.hpp"
#include "game/army/ArmyStats.hpp"
#include "game/city/Vehicle.hpp"
#include "game/core/BuildList.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/StringData.hpp"
#include "game/dinosaur/WeaponStats.hpp"
#include "game/level/ArmyFactory.hpp"
#include "game/level/ArmyWaves.hpp"
#include "game/level/MissionChecks.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/level/UIMapManager.hpp"
#include "game/services/AdsManager.hpp"

namespace game {

void MapController::Describe(engine::TypeBuilder<MapController>& t) {
    t.Field("level", &MapController::level)
        .Field("secondPerMap", &MapController::secondPerMap)
        .Field("isPause", &MapController::isPause)
        .Field("isGameOver", &MapController::isGameOver)
        .Field("pos", &MapController::pos)
        .Field("hpSpell", &MapController::hpSpell)
        .Field("timeToSpawnSpell", &MapController::timeToSpawnSpell)
        .Field("missions", &MapController::missions)
        .Field("scoreToSpawnArmy", &MapController::scoreToSpawnArmy);
}

void MapController::Awake() {
    Instance = this;
    WeaponStats::Reset();
    // Maps a mission kind to its index in `missions`. It is emptied here because UpdateMission,
    // called from Start, fills in only the kinds this level has.
    missionSlot = NoMissionSlots();
    totalMission = static_cast<int>(missions.size());
}

// Only reports: the level goes on, and the spawn methods check for the same gaps themselves.
void MapController::CheckSceneData() const {
    const std::string where = fmt::format("scene {} ({})", level, gameObject()->scene()->name());
    if (scoreToSpawnArmy.size() < 3)
        engine::Log::Error("{}: MapController.scoreToSpawnArmy needs 3 thresholds, has {}", where,
                           scoreToSpawnArmy.size());
    if (pos.size() < 2 || !pos[0] || !pos[1])
        engine::Log::Error("{}: MapController.pos needs the army's two arrival points", where);
    if (!hpSpell || hpSpell->childCount() == 0)
        engine::Log::Error("{}: MapController.hpSpell needs an object with spell children", where);
    for (const std::string& problem : MissionProblems(missions))
        engine::Log::Warning("{}: MapController.{}", where, problem);
}

void MapController::Start() {
    // The scene's build index replaces the value from the scene data; high scores, unlocking and
    // reloading all go by it.
    level = gameObject()->scene()->buildIndex();
    CheckSceneData();

    DataManager* data = DataManager::Get();
    // The two error branches rule out what the dereference in the last one needs: a live
    // DataManager, an index inside the list and a template that is not empty. In either error case
    // the level runs without a dinosaur.
    if (data == nullptr) {
        engine::Log::Error("level {}: no DataManager alive; the dinosaur cannot be chosen", level);
    } else if (data->curPlayer < 0 || data->curPlayer >= static_cast<int>(data->playerPrefabs.size()) ||
               !data->playerPrefabs[static_cast<size_t>(data->curPlayer)]) {
        engine::Log::Error("level {}: DataManager.playerPrefabs has no dinosaur at index {}", level, data->curPlayer);
    } else {
        const engine::GameObject& proto = *data->playerPrefabs[static_cast<size_t>(data->curPlayer)].get();
        auto& world = engine::World::Get();
        // Created at our local position with no rotation, then turned as we are.
        engine::GameObject* dino = world.Instantiate(proto, transform().localPosition(), glm::quat(1, 0, 0, 0));
        dino->transform().SetLocalRotation(transform().localRotation());
    }

    UIMapManager* hud = UIMapManager::Get();
    // The sandbox takes its time from the set-up and skips UpdateMission, so kills there are
    // counted without a mission line on the HUD.
    if (data != nullptr && data->isCustomMap) {
        isCustomMap = true;
        const auto& settings = data->listVariableCustomMap;
        if (settings && settings->count("Time") != 0)
            secondPerMap = settings->at("Time");
        else
            engine::Log::Error("sandbox started without its set-up (no \"Time\" setting); the countdown cannot run");
        if (hud != nullptr) hud->BackToGame(1);
    } else {
        if (hud != nullptr) hud->ShowListMission();
        UpdateMission();
    }
    // Comes after the branches above because the clock reads secondPerMap, which the sandbox has
    // just replaced.
    CountDown();
    engine::Time::SetTimeScale(1.0f);
}

int* MapController::Counter(int type) {
    // The MissionInfo test stands in for a range check on the index, so callers must expect null
    // for an unknown kind.
    if (MissionInfo(type) == nullptr) return nullptr;
    return &destroyedCount[static_cast<size_t>(type)];
}

int* MapController::SlotIndex(int type) {
    if (MissionInfo(type) == nullptr) return nullptr;
    return &missionSlot[static_cast<size_t>(type)];
}

void MapController::CountDestroyed(TypeMission type) {
    const int t = static_cast<int>(type);
    int* counter = Counter(t);
    const int* slot = SlotIndex(t);
    if (counter == nullptr || slot == nullptr) return;
    *counter += 1;
    // The count has gone up by now, mission or not; only the HUD line needs a slot, and -1 means
    // this level has no mission of the kind.
    const int index = *slot;
    if (index == -1 || static_cast<size_t>(index) >= missions.size()) return;
    if (UIMapManager* hud = UIMapManager::Get())
        hud->UpdateTextMission(t, index, missions[static_cast<size_t>(index)].target);
}

void MapController::UpdateMission() {
    UIMapManager* hud = UIMapManager::Get();
    for (int i = 0; i < totalMission && i < static_cast<int>(missions.size()); ++i) {
        const int type = static_cast<int>(missions[static_cast<size_t>(i)].type);
        const MissionKindInfo* info = MissionInfo(type);
        // SlotIndex makes the same test, so past this line it cannot return null and is
        // dereferenced below without a check.
        if (info == nullptr) continue;
        if (hud != nullptr)
            hud->SetMissionText(i, fmt::format("{}0/{}", info->hudPrefix, missions[static_cast<size_t>(i)].target));
        // Two missions of one kind: the later one keeps the slot.
        *SlotIndex(type) = i;
    }
}

void MapController::CountDown() { StartRoutine(CountDownStep()); }

// One step of the clock, which starts the next step itself. From 61 the first step shows 1:00 and
// the second 0:59. The step that shows 0:00 still waits its second, and the one after it ends the
// level.
engine::Routine MapController::CountDownStep() {
    if (secondPerMap > 0) {
        // A pause holds only the level's clock: the routine keeps starting itself again, so the
        // countdown goes on once the flag is cleared.
        if (!isPause) secondPerMap -= 1;
        if (UIMapManager* hud = UIMapManager::Get())
            hud->SetTimeText(fmt::format("{}:{:02}", secondPerMap / 60, secondPerMap % 60));
        // The menu's timed reward keeps counting during a level.
        if (DataManager* data = DataManager::Get()) data->timeReward -= 1.0f;
        // Called after the decrement, so that spell times are compared with the time the HUD now
        // shows.
        SpawnSpell();
        SpawnArmy();
        co_await engine::Wait{1.0f};
        CountDown();
        co_return;
    }
    UIMapManager* hud = UIMapManager::Get();
    if (hud == nullptr) co_return;
    // With 3 missions, 2 completed end in GameOver and 3 in NextLv. A level without missions
    // compares 0 < 0 and takes the NextLv branch too.
    if (hud->missionComplete < totalMission)
        hud->GameOver();
    else
        hud->NextLv();
}

void MapController::SpawnSpell() {
    engine::GameObject* holder = hpSpell.Get();
    for (int at : timeToSpawnSpell) {
        if (at != secondPerMap) continue;
        if (holder == nullptr || holder->childCount() == 0) return;
        // The four draws are independent and may hit the same child twice or one that is already
        // active, so fewer than four new spells can appear.
        for (int k = 0; k < 4; ++k) holder->GetChild(engine::Random::Range(0, holder->childCount()))->SetActive(true);
    }
}

void MapController::SpawnArmy() {
    const ScoreManager* score = ScoreManager::Get();
    if (score == nullptr || scoreToSpawnArmy.size() < 3) return;
    const int t = score->totalScore;
    // Each flag lets its wave be called once until ResetData clears it. A score that jumps past
    // several thresholds calls all of those waves in one step: with thresholds 100, 200 and 300, a
    // score of 250 starts waves 1 and 2 together.
    bool* flags[3] = {&first, &second, &third};
    for (int w = 0; w < 3; ++w) {
        if (t >= scoreToSpawnArmy[static_cast<size_t>(w)] && !*flags[w]) {
            StartRoutine(SpawnArmyRoutine(w + 1));
            StartRoutine(ShowWarning());
            *flags[w] = true;
        }
    }
}

engine::Routine MapController::ShowWarning() {
    UIMapManager* hud = UIMapManager::Get();
    if (hud == nullptr || !hud->warningTable) co_return;
    hud->warningTable->SetActive(true);
    co_await engine::Wait{4.0f};
    // The HUD or its table may be gone after the wait, so both are looked up again instead of
    // being kept across it.
    if (hud = UIMapManager::Get(); hud != nullptr && hud->warningTable) hud->warningTable->SetActive(false);
}

engine::Routine MapController::SpawnArmyRoutine(int wave) {
    engine::Log::Info("level {}: army wave {} called, {} s left", level, wave, secondPerMap);
    ArmyStats::Get().waves.push_back(wave);
    const WavePlan plan = ArmyWave(wave);
    for (int i = 0; i < plan.batches; ++i) {
        for (const WaveUnit& u : plan.units) {
            // Batches count from 0, so a `lastBatch` of 2 means three batches. Wave 1 has five: it
            // asks for 1 ambulance, 3 policeCar, 5 armySubmachine and 5 armyRife, 14 units in
            // about a second.
            if (u.lastBatch >= 0 && i > u.lastBatch) continue;
            // Draws 0 or 1 for each unit, so one batch can arrive at both points.
            const int k = engine::Random::Range(0, 2);
            ArmyFactory* factory = ArmyFactory::Get();
            const engine::GameObject* at =
                static_cast<size_t>(k) < pos.size() ? pos[static_cast<size_t>(k)].Get() : nullptr;
            if (factory == nullptr || at == nullptr) continue;
            engine::GameObject* unit = factory->SpawnArmy(u.type, at->transform().position());
            if (unit != nullptr) ArmyStats::Called(*unit, wave);
            if (unit != nullptr && u.marked) MarkWave3(*unit);
        }
        co_await engine::Wait{WAVE_BATCH_SECONDS};
    }
}

void MapController::MarkWave3(engine::GameObject& unit) {
    // The mark goes to whichever of the two components the unit has; a unit with neither stays
    // unmarked.
    if (auto* soldier = unit.GetComponent<ArmyManager>()) soldier->wave = 3;
    if (auto* vehicle = unit.GetComponent<Vehicle>()) vehicle->wave = 3;
}

void MapController::NextLv() {
    DataManager* data = DataManager::Get();
    ScoreManager* score = ScoreManager::Get();
    UIMapManager* hud = UIMapManager::Get();
    const int total = score != nullptr ? score->totalScore : 0;
    // The win screen may already have credited this play (a countdown win); a level pays out once.
    if (hud != nullptr) hud->CreditExperience(total);
    if (data != nullptr) data->ApplyHighScore(level, total);
    // `total` was read before this, as the score is 0 afterwards.
    ResetData();
    if (AdsManager* ads = AdsManager::Get()) ads->ShowInterstitial();

    // Only city levels lead on: after the last one there is no further level (the sandbox and the mini
    // game follow in the build, but they need the menu's set-up).
    if (level + 1 > BuildList::CityLevelCount()) {
        // With 10 city levels, level 9 passes (10 > 10 is false) and loads level 10; level 10
        // stops here, with nothing unlocked and no scene loaded.
        if (hud != nullptr && hud->notiTable) hud->notiTable->SetActive(true);
        return;
    }
    UnlockNextLevel();
    engine::World::Get().LoadScene(level + 1);
}

void MapController::UnlockNextLevel() const {
    // The stored level only rises: with 6 stored, winning level 2 asks for 3 and writes nothing.
    if (engine::Prefs::GetInt(StringData::KEY_LEVEL_UNLOCK, 0) < level + 1)
        engine::Prefs::SetInt(StringData::KEY_LEVEL_UNLOCK, level + 1);
}

void MapController::Retry() {
    if (AdsManager* ads = AdsManager::Get()) ads->ShowInterstitial();
    if (DataManager* data = DataManager::Get())
        if (ScoreManager* score = ScoreManager::Get()) data->ApplyHighScore(level, score->totalScore);
    // Must follow ApplyHighScore, which reads the total that this clears.
    ResetData();
    engine::World::Get().LoadScene(level);
}

void MapController::BackToMenu() {
    // The time scale belongs to the engine, not to the level, so a changed one could carry over
    // into the menu.
    engine::Time::SetTimeScale(1.0f);
    // Credits nothing unless the level was won, whereas the high score below is applied either
    // way.
    CreditWin();
    if (DataManager* data = DataManager::Get()) {
        if (ScoreManager* score = ScoreManager::Get()) data->ApplyHighScore(level, score->totalScore);
        data->SaveDataTimeReward();
    }
    if (AdsManager* ads = AdsManager::Get()) ads->ShowInterstitial();
    engine::World::Get().LoadScene(BuildList::Menu());
}

// A won level pays out when it is left by any way: the win screen's menu button and closing the game
// on it credit what the next-level button would have (once: the HUD's guard holds it).
void MapController::CreditWin() {
    UIMapManager* hud = UIMapManager::Get();
    const ScoreManager* score = ScoreManager::Get();
    if (hud == nullptr || hud->outcome != UIMapManager::Outcome::Win || score == nullptr) return;
    hud->CreditExperience(score->totalScore);
}

void MapController::OnApplicationQuit() {
    CreditWin();
    const UIMapManager* hud = UIMapManager::Get();
    DataManager* data = DataManager::Get();
    const ScoreManager* score = ScoreManager::Get();
    // Unlike BackToMenu, quitting applies the high score and saves only when the level was won.
    if (hud == nullptr || hud->outcome != UIMapManager::Outcome::Win || data == nullptr || score == nullptr) return;
    data->ApplyHighScore(level, score->totalScore);
    // The store is written before the game's managers go: the high-score list with it.
    data->SaveDataTimeReward();
}

// Clears the kill counts, the score and the wave flags of one play; secondPerMap and missionSlot
// keep their values.
void MapController::ResetData() {
    destroyedCount.fill(0);
    if (ScoreManager* score = ScoreManager::Get()) {
        score->totalScore = 0;
        score->curScore = 0;
    }
    first = second = third = false;
}

}  // namespace game
