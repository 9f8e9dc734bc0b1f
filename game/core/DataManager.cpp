#include "game/core/DataManager.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Clock.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/Fields.hpp"
#include "game/core/StringData.hpp"

namespace game {

void DataManager::Describe(engine::TypeBuilder<DataManager>& t) {
    t.Field("timeToGetReward", &DataManager::timeToGetReward)
        .Field("playerPrefabs", &DataManager::playerPrefabs)
        .Field("playerPrefabsMiniGame", &DataManager::playerPrefabsMiniGame)
        .Field("helicopter", &DataManager::helicopter)
        .Field("tank", &DataManager::tank)
        .Field("armyCar", &DataManager::armyCar)
        .Field("policeCar", &DataManager::policeCar)
        .Field("ambulance", &DataManager::ambulance)
        .Field("armyRPG", &DataManager::armyRPG)
        .Field("armyRife", &DataManager::armyRife)
        .Field("armySniper", &DataManager::armySniper)
        .Field("armySubmachine", &DataManager::armySubmachine)
        .Field("armyShotgun", &DataManager::armyShotgun)
        .Field("smallExplosive", &DataManager::smallExplosive)
        .Field("mediumExplosive", &DataManager::mediumExplosive)
        .Field("bigExplosive", &DataManager::bigExplosive)
        .Field("houseBroken", &DataManager::houseBroken)
        .Field("collapseDust", &DataManager::collapseDust)
        .Field("buildingWear", &DataManager::buildingWear)
        .Field("biteSwipe", &DataManager::biteSwipe)
        .Field("curPlayer", &DataManager::curPlayer)
        .Field("curLv", &DataManager::curLv)
        .Field("timeReward", &DataManager::timeReward)
        .Field("isCustomMap", &DataManager::isCustomMap)
        .Field("isEndlessMap", &DataManager::isEndlessMap)
        .Field("listVariableCustomMap", &DataManager::listVariableCustomMap);
}

void DataManager::Awake() {
    // 1. One live instance; a duplicate brought by a reloaded scene removes itself at the end of the frame.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
    } else {
        Instance = this;
        isLive_ = true;
    }
    engine::DontDestroyOnLoad(gameObject());

    // 2. A zero entry for every scene but the menu.
    listHighScore.highScores.clear();
    const int scenes = engine::World::Get().sceneCount();
    for (int b = 1; b < scenes; ++b) listHighScore.highScores.emplace_back(b, 0);

    // 3. The stored list replaces it whole; a first start stores the fresh one at once.
    const std::string stored = engine::Prefs::GetString(HIGH_SCORE, "");
    if (stored.empty()) {
        engine::Prefs::SetString(HIGH_SCORE, listHighScore.ToJson());
    } else {
        std::string error;
        std::vector<std::string> bad;
        if (!ListHighScore::FromJson(stored, listHighScore, error, &bad))
            engine::Log::Error("saved high scores (key \"{}\") could not be read: {}; starting from zeros", HIGH_SCORE,
                               error);
        // The good entries are kept, and the next save writes them back.
        for (const std::string& b : bad)
            engine::Log::Error("saved high scores (key \"{}\"): {}; that scene's best score starts from 0", HIGH_SCORE,
                               b);
    }
}

void DataManager::OnApplicationQuit() {
    if (isLive_) SaveDataTimeReward();
}

void DataManager::SaveDataTimeReward() {
    const auto ticks = static_cast<uint64_t>(engine::Clock::NowTicks());
    engine::Prefs::SetString(StringData::KEY_TIME_REWARD, std::to_string(ticks));
    // Cut toward zero: 179.9 stores 179, -0.5 stores 0.
    // Clamped first: a countdown beyond int's range (or NaN) has no whole-second value to store.
    const float remain = std::isnan(timeReward) ? 0.0f : std::clamp(std::trunc(timeReward), -2.0e9f, 2.0e9f);
    engine::Prefs::SetInt(StringData::KEY_COUNTDOWN_REMAIN, static_cast<int>(remain));
    engine::Prefs::SetString(HIGH_SCORE, listHighScore.ToJson());
}

void DataManager::ApplyHighScore(int buildIndex, int total) {
    if (buildIndex < 1) return;
    auto& list = listHighScore.highScores;
    // A list saved by a build with fewer scenes grows here, so the new scene's best score is kept.
    while (static_cast<int>(list.size()) < buildIndex) list.emplace_back(static_cast<int>(list.size()) + 1, 0);
    HighScore& e = list[static_cast<size_t>(buildIndex - 1)];
    if (e.score < total) e.score = total;
}

int DataManager::BestScore(int buildIndex) const {
    const auto& list = listHighScore.highScores;
    if (buildIndex < 1 || buildIndex > static_cast<int>(list.size())) return 0;
    return list[static_cast<size_t>(buildIndex - 1)].score;
}

}  // namespace game
