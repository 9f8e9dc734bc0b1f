#pragma once
#include <array>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "game/level/Mission.hpp"

namespace game {

// Runs one level (or the sandbox): creates the chosen dinosaur, lists the missions, counts down,
// drops health spells, checks the army-wave thresholds and carries out the end-of-level buttons.
class MapController : public engine::Behaviour {
public:
    static inline engine::Handle<MapController> Instance;
    static MapController* Get() { return Instance.Get(); }

    int level = 0;         // build index of the running scene
    int secondPerMap = 0;  // seconds left on the countdown
    bool isPause = false;
    bool isGameOver = false;
    std::vector<engine::Handle<engine::GameObject>> pos;  // the army's arrival points
    engine::Handle<engine::GameObject> hpSpell;           // parent of the health-spell pickups
    std::vector<int> timeToSpawnSpell;                    // countdown values (seconds left) that drop spells
    std::vector<Mission> missions;
    std::vector<int> scoreToSpawnArmy;  // banked-score thresholds of the three army waves
    bool first = false, second = false, third = false;
    // Per mission kind, by TypeMission: how many were destroyed in this play, and the mission that
    // counts them (its index in `missions`, -1 for none).
    std::array<int, MISSION_KIND_COUNT> destroyedCount{};
    std::array<int, MISSION_KIND_COUNT> missionSlot = NoMissionSlots();
    int totalMission = 0;
    bool isCustomMap = false;

    void Awake() override;
    void Start() override;

    void UpdateMission();
    void CountDown();
    void SpawnSpell();
    void SpawnArmy();
    void NextLv();
    // The level list opens up to the next level; an unlock is never taken back.
    void UnlockNextLevel() const;
    void Retry();
    void BackToMenu();
    void ResetData();
    // Closing the game on the win screen keeps what the win earned.
    void OnApplicationQuit() override;

    // The counter and mission slot of a kind; null for a value outside the enumeration.
    int* Counter(int type);
    int* SlotIndex(int type);
    int Destroyed(TypeMission type) const { return destroyedCount[static_cast<size_t>(type)]; }
    int Slot(TypeMission type) const { return missionSlot[static_cast<size_t>(type)]; }
    // One more of `type` destroyed: its counter goes up, and the HUD's mission line follows when the
    // level has a mission of that kind.
    void CountDestroyed(TypeMission type);

    static void Describe(engine::TypeBuilder<MapController>& t);

private:
    static constexpr std::array<int, MISSION_KIND_COUNT> NoMissionSlots() {
        std::array<int, MISSION_KIND_COUNT> slots{};
        slots.fill(-1);
        return slots;
    }
    void CreditWin();
    engine::Routine CountDownStep();
    engine::Routine ShowWarning();
    engine::Routine SpawnArmyRoutine(int wave);
    // The wave-3 mark on a unit just handed out (its soldier or vehicle component).
    static void MarkWave3(engine::GameObject& unit);
    void CheckSceneData() const;
};

}  // namespace game
