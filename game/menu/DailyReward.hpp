#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

// The daily reward panel: a cycle of seven days, one claim per period (DataManager's timeToGetReward),
// each day worth its own experience, with a live countdown to the next claim.
class DailyReward : public engine::Behaviour {
public:
    int64_t timeNow = 0;  // ticks of the last claim
    int64_t diff = 0;     // ticks since
    int64_t sc = 0;       // whole seconds since
    float secondLeft = 0.0f;
    engine::Handle<engine::Button> btnClaim;
    engine::Handle<engine::Text> txtTime;
    std::vector<float> valueReward = std::vector<float>(7, 750.0f);
    engine::Handle<engine::GameObject> listReward;  // the seven day cells, day 1 first; each has an Image
    std::string timeLeftTxt;
    int currentDay = 1;  // the day to be claimed next, 1 to 7

    void OnEnable() override;
    void OpenReward();
    void SetDisplay();
    // Whether the day can be claimed now; sets the countdown's working values, and "Ready!" when it can.
    bool IsReady();
    // "1h 02m 05s" for 3725 seconds.
    static std::string CountdownText(float secondsLeft);

    static void Describe(engine::TypeBuilder<DailyReward>& t);

private:
    void SetCell(int index, int look);
    engine::Routine OtherUpdate();
};

}  // namespace game
