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

// The menu's widgets and panels, the version text, the experience bar with the player level, and the
// marker that says the daily reward can be claimed. Keyboard and pad: Escape or B closes the open
// card, and on the roster goes back to the start panel; the pad's Back opens the settings; the arrows
// and the pad's shoulders step the roster.
class UIMainManager : public engine::Behaviour {
public:
    static inline engine::Handle<UIMainManager> Instance;
    static UIMainManager* Get() { return Instance.Get(); }

    static constexpr int LOADING_PANEL = 2;
    static constexpr int SETTINGS_PANEL = 7;
    // 0 start panel, 1 the panel after the fly-in, 2 loading, 4 reward, 7 settings; the others open from
    // buttons.
    std::vector<engine::Handle<engine::GameObject>> panel;
    std::vector<engine::Handle<engine::GameObject>> players;  // the menu models, in roster order
    engine::Handle<engine::GameObject> map;                   // the play entries, shown for a playable dinosaur
    engine::Handle<engine::Text> nameDino, txtRequire;
    engine::Handle<engine::Slider> sliderExp;
    engine::Handle<engine::Text> txtExpLevel;
    engine::Handle<engine::Text> txtTimeRewardCountDown, txtExpTimeReward;
    engine::Handle<engine::Text> sttDailyReward;
    engine::Handle<engine::Text> txtVersion;
    engine::Handle<engine::Button> btnTimeReward, btnGetReward, btnStart;
    std::vector<std::string> sprites;                  // day cell looks: 0 not yet, 1 claimed, 2 ready
    engine::Handle<engine::GameObject> sttDaily;       // the daily reward is ready
    engine::Handle<engine::GameObject> sttTimeReward;  // the timed reward is ready
    engine::Handle<engine::Text> txtCustomNote;        // what the sandbox set-up has to say about its inputs
    engine::Handle<engine::GameObject> btnQuit;        // desktop only
    int64_t timeNow = 0, diff = 0, sc = 0;
    float secondLeft = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void UpdateExp();
    void ShowPanel(int index);
    void HidePanel(int index);
    // Shows a panel without the click (the end of the fly-in).
    void ShowPanelQuiet(int index);
    bool IsPanelShown(int index) const;
    void ClickBack();
    void isRewardReady();
    void Quit();

    static void Describe(engine::TypeBuilder<UIMainManager>& t);

private:
    void HandleKeys();
    engine::Routine UpdateExpFunc();
};

// A stored tick count (signed decimal text); `def` for text that is not one.
int64_t ParseTicks(const std::string& s, int64_t def);
// A float cut toward zero to an int, held inside the int's range (a clock years off gives huge spans).
int CutToInt(float v);

}  // namespace game
