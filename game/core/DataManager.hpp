#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Template.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/core/HighScore.hpp"

namespace game {

// The one object that outlives every scene: the player's choices, the templates the levels spawn from,
// the timed-reward countdown and the high-score list, which it loads at creation and saves when a
// scene is left through the menu and when the app quits.
class DataManager : public engine::Behaviour {
public:
    static inline engine::Handle<DataManager> Instance;
    static DataManager* Get() { return Instance.Get(); }

    int timeToGetReward = 0;  // seconds between two daily-reward claims
    std::vector<engine::Template> playerPrefabs;
    std::vector<engine::Template> playerPrefabsMiniGame;
    // One template per army type, in the order of that enumeration.
    engine::Template helicopter, tank, armyCar, policeCar, ambulance, armyRPG, armyRife, armySniper, armySubmachine,
        armyShotgun;
    engine::Template smallExplosive, mediumExplosive, bigExplosive;
    engine::Template houseBroken;
    // A building's look as it comes apart: the dust of its fall and the chunks and smoke of its wear.
    engine::Template collapseDust, buildingWear;
    engine::Template biteSwipe;  // the slash of a bite
    int curPlayer = 0;
    int curLv = 1;
    float timeReward = 180.0f;  // seconds until the menu's timed reward is ready
    static constexpr const char* HIGH_SCORE = "High_score";
    bool isCustomMap = false;
    bool isEndlessMap = false;
    // The sandbox settings "Time" (countdown seconds) and "People"; absent until the sandbox set-up opens.
    std::optional<std::map<std::string, int>> listVariableCustomMap;
    ListHighScore listHighScore;

    void Awake() override;
    void OnApplicationQuit() override;

    // Writes the timed-reward countdown and the high-score list to the preference store.
    void SaveDataTimeReward();
    // The high-score rule: the entry of build index b keeps the larger of its score and `total`.
    void ApplyHighScore(int buildIndex, int total);
    // Best score stored for a build index; 0 for one the list does not reach.
    int BestScore(int buildIndex) const;

    static void Describe(engine::TypeBuilder<DataManager>& t);

private:
    bool isLive_ = false;  // false on a duplicate that is about to remove itself
};

}  // namespace game
