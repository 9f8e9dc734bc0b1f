#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Routine.hpp"
#include "engine/scene/FieldsFwd.hpp"
#include "engine/ui/Widgets.hpp"

namespace game {

class WeaponHolding;
class WeaponItem;

// The in-level interface: health bar, stick and buttons, countdown, combo and total score, mission
// lines, weapon slots, the army warning, the mission briefing and the shared end panel (pause, win,
// game over). It also banks combos and advances missions for everything that gets destroyed.
class UIMapManager : public engine::Behaviour {
public:
    static inline engine::Handle<UIMapManager> Instance;
    static UIMapManager* Get() { return Instance.Get(); }

    engine::Handle<engine::Slider> Hp;
    engine::Handle<engine::GameObject> joystick;
    engine::Handle<engine::Button> attackBtn;
    engine::Handle<engine::Button> skillBtn;
    std::vector<engine::Handle<WeaponHolding>> weapons;
    engine::Handle<engine::GameObject> sensiWeapon;
    engine::Handle<engine::Text> titleTable;
    engine::Handle<engine::Text> totalScore;
    engine::Handle<engine::Text> score;
    engine::Handle<engine::Text> time;
    engine::Handle<engine::Text> scoreFinal;
    engine::Handle<engine::Text> highScore;
    engine::Handle<engine::Text> timeCountDown;
    std::vector<engine::Handle<engine::Text>> textMission;
    std::vector<engine::Handle<engine::Text>> listMission;
    engine::Handle<engine::GameObject> mainGame;
    engine::Handle<engine::GameObject> panelSetting;
    engine::Handle<engine::GameObject> panelMission;
    engine::Handle<engine::GameObject> btnNextLv, btnBack, btnMenu, btnRetry, btnSetting;
    engine::Handle<engine::GameObject> warningTable;
    engine::Handle<engine::GameObject> settingTable;
    engine::Handle<engine::GameObject> notiTable;
    std::vector<engine::Handle<engine::GameObject>> positions;  // the end panel's three button anchors
    // Optional: the row holding the anchors and the end buttons; it slides sideways so that the buttons
    // shown sit centred under the title, however many there are.
    engine::Handle<engine::GameObject> buttonRow;
    engine::Handle<engine::Animator> splashBlood;
    int countObiects = 0;      // hits in the open combo
    float timeOut = 99999.0f;  // game time at which the open combo closes; 99999 when none is open
    bool isContinue = false;   // the all-missions win has been triggered
    int missionComplete = 0;
    engine::Handle<engine::Animator> scoreAnim, titleAnim;
    int indexChange = 0;
    int currentIndexWeaponHoldingUI = 0;

    // Set once this play's score has been added to experience; a level pays out only once.
    bool experienceCredited = false;
    // Set by the first end screen; later end calls (a death after the countdown ended) change nothing.
    bool levelEnded = false;
    enum class Outcome { Running, Win, Loss };
    Outcome outcome = Outcome::Running;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetHpUI(float hp);
    // Puts a picked-up weapon into the first empty slot, or else replaces the slots in turn.
    void SetUIWeaponHolding(WeaponItem* weapon);
    void CalculatorScore(int scr);
    void UpdateTextMission(int type, int index, int target);
    // The child of a HUD mission line that shows once the mission is done.
    static constexpr const char* TICK = "Tick";
    // The red flash of a hit on the dinosaur, as strong as the comfort setting allows (none when off).
    void FlashSplash();
    void GameOver();
    void NextLv();
    void FinishMission();
    void BackToGame(int i);
    void ShowListMission();
    void ShowMission();
    void OpenPausePanel();
    void OpenSettingPanel();
    void CloseSettingPanel();
    void ShowReview();

    void SetMissionText(int index, const std::string& text);
    void SetTimeText(const std::string& text);

    static void Describe(engine::TypeBuilder<UIMapManager>& t);
    // Adds this play's total to the experience, once per level whatever the way out.
    void CreditExperience(int total);
    // The open combo's points times its hits go to the level's banked total. The combo itself stays
    // open until ClearCombo.
    void BankOpenCombo();
    void ClearCombo();

private:
    enum class Screen { Pause, WinCity, WinSandbox, GameOver };
    // Escape, P or the pad's Start pause and resume; Enter or the pad's A starts from the briefing.
    void HandleKeys();
    void LayOut(Screen s);
    void CentreButtons();
    void RememberSplashAmounts();
    std::vector<float> splashAmounts_;  // the splash clips' own strengths, before the comfort setting
    void PlaceButton(const engine::Handle<engine::GameObject>& btn, int anchor, bool shown);
    void ShowEndPanel(const char* title);
    engine::Routine StopTimeAfter(float seconds);
    engine::Routine BankCombo();
    engine::Routine InitHealthBar();
};

}  // namespace game
