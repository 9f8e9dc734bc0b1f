/*
 * Drives the in-level HUD and its panels from one Update, which reads the keys first, then fades
 * the touch controls and closes a combo whose time has run out. Hits arrive through
 * CalculatorScore, which pushes that deadline back; a closed combo goes through BankOpenCombo and
 * then ClearCombo, since banking needs both values that clearing zeroes. Mission progress arrives
 * through UpdateTextMission and can end in NextLv, while GameOver is the losing end; levelEnded
 * lets just one of the two run. Pausing, resuming and ending share panelSetting, MapController's
 * flags and the global time scale.
 */
#include "game/level/UIMapManager.hpp"

#include <fmt/format.h>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/Input.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiAnimation.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/DesktopSettings.hpp"
#include "game/core/KeyBindings.hpp"
#include "game/core/StringData.hpp"
#include "game/dinosaur/PlayerController.hpp"
#include "game/dinosaur/WeaponControls.hpp"
#include "game/dinosaur/WeaponHolding.hpp"
#include "game/dinosaur/WeaponItem.hpp"
#include "game/effects/SoundChannels.hpp"
#include "game/effects/SoundManager.hpp"
#include "game/level/Comfort.hpp"
#include "game/level/MapController.hpp"
#include "game/level/Mission.hpp"
#include "game/level/ScoreManager.hpp"
#include "game/menu/KeyBindingsCard.hpp"

namespace game {

using engine::Handle;

void UIMapManager::Describe(engine::TypeBuilder<UIMapManager>& t) {
    t.Field("Hp", &UIMapManager::Hp)
        .Field("joystick", &UIMapManager::joystick)
        .Field("attackBtn", &UIMapManager::attackBtn)
        .Field("skillBtn", &UIMapManager::skillBtn)
        .Field("weapons", &UIMapManager::weapons)
        .Field("sensiWeapon", &UIMapManager::sensiWeapon)
        .Field("titleTable", &UIMapManager::titleTable)
        .Field("totalScore", &UIMapManager::totalScore)
        .Field("score", &UIMapManager::score)
        .Field("time", &UIMapManager::time)
        .Field("scoreFinal", &UIMapManager::scoreFinal)
        .Field("highScore", &UIMapManager::highScore)
        .Field("timeCountDown", &UIMapManager::timeCountDown)
        .Field("textMission", &UIMapManager::textMission)
        .Field("listMission", &UIMapManager::listMission)
        .Field("mainGame", &UIMapManager::mainGame)
        .Field("panelSetting", &UIMapManager::panelSetting)
        .Field("panelMission", &UIMapManager::panelMission)
        .Field("btnNextLv", &UIMapManager::btnNextLv)
        .Field("btnBack", &UIMapManager::btnBack)
        .Field("btnMenu", &UIMapManager::btnMenu)
        .Field("btnRetry", &UIMapManager::btnRetry)
        .Field("btnSetting", &UIMapManager::btnSetting)
        .Field("warningTable", &UIMapManager::warningTable)
        .Field("settingTable", &UIMapManager::settingTable)
        .Field("notiTable", &UIMapManager::notiTable)
        .Field("positions", &UIMapManager::positions)
        .Field("buttonRow", &UIMapManager::buttonRow)
        .Field("splashBlood", &UIMapManager::splashBlood);
}

namespace {
void Show(const Handle<engine::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
void SetText(const Handle<engine::Text>& t, const std::string& s) {
    if (t) t->text = s;
}
}  // namespace

namespace {
// The on-screen stick and bite button step aside (faded out, letting touches through) while a keyboard
// or pad steers, and come back with the next touch. They stay active: the dinosaur reads the stick and
// the keys press the bite button through them.
void ShowTouchControl(engine::GameObject* go, bool shown) {
    if (go == nullptr) return;
    auto* group = go->GetComponent<engine::CanvasGroup>();
    if (group == nullptr) {
        // A control without a group has never been faded here, so showing it needs no work; the
        // group is added the first time it must hide.
        if (shown) return;
        group = go->AddComponent<engine::CanvasGroup>();
    }
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksRaycasts = shown;
}
}  // namespace

void UIMapManager::Awake() { Instance = this; }

void UIMapManager::Start() {
    if (score) scoreAnim = score->gameObject()->GetComponent<engine::Animator>();
    if (titleTable) titleAnim = titleTable->gameObject()->GetComponent<engine::Animator>();
    timeOut = 99999.0f;
    RememberSplashAmounts();
    DesktopSettings::Apply();
    StartRoutine(InitHealthBar());
    Show(notiTable, false);
}

engine::Routine UIMapManager::InitHealthBar() {
    // The dinosaur is created on the level's first frame; give it a moment to register.
    co_await engine::Wait{0.2f};
    // The health found at this moment becomes the full length of the bar; SetHpUI later changes
    // just the value, measured against it.
    if (PlayerController* p = PlayerController::Get(); p != nullptr && Hp) {
        Hp->maxValue = p->health;
        Hp->SetValue(p->health);
    }
}

// The order of the checks decides who gets a key: bindings card, ended level, briefing, weapon in
// hand, attack button, then settings and pause. The panel branches return after acting, so one
// press cannot close the settings and resume the game in the same frame.
void UIMapManager::HandleKeys() {
    const auto& in = engine::Input::Get();
    // The card of key bindings takes the keys while it is open, the one it is given included.
    if (KeyBindingsCard::TakesKeys()) return;
    bool pauseKey = in.GetKeyDown(engine::Key::Escape) || KeyBindings::Pressed(KeyAction::Pause) ||
                    in.GetPadButtonDown(engine::PadButton::Start);
    const bool confirmKey = in.GetKeyDown(engine::Key::Enter) || in.GetPadButtonDown(engine::PadButton::A);
    const auto* events = engine::EventSystem::current();
    const bool focused = events != nullptr && events->focused() != nullptr;
    if (levelEnded) return;
    // A player called away finds the level paused; coming back leaves it paused until they resume.
    const bool briefing = panelMission && panelMission->activeSelf();
    if (in.focusLost() && DesktopSettings::PauseOnFocusLoss() && !briefing &&
        !(panelSetting && panelSetting->activeSelf()))
        OpenPausePanel();
    if (panelMission && panelMission->activeSelf()) {
        // Keyboard and pad players start from the briefing without aiming at its button.
        if (confirmKey && !focused) BackToGame(1);
        return;
    }
    // With a weapon in hand, Escape and the fire keys belong to the weapon.
    const bool weaponKeys = mainGame && mainGame->activeInHierarchy() && HandleWeaponKeys();
    // pauseKey is rebuilt without Escape, since the weapon has taken that key; the bound pause key
    // and the pad's Start still pause.
    if (weaponKeys) pauseKey = KeyBindings::Pressed(KeyAction::Pause) || in.GetPadButtonDown(engine::PadButton::Start);
    // Space, or the pad's A or X while no button has the focus, presses the attack button.
    const bool attackKey =
        !weaponKeys &&
        (KeyBindings::Pressed(KeyAction::Attack) ||
         (!focused && (in.GetPadButtonDown(engine::PadButton::A) || in.GetPadButtonDown(engine::PadButton::X))));
    if (attackKey && !pauseKey && attackBtn && mainGame && mainGame->activeInHierarchy() && attackBtn->Press())
        attackBtn->Pulse();
    // The pad's B goes back (out of the settings, then out of the pause panel); its Back opens the settings
    // from play or pause (not while A is held: Back + A is the screenshot chord).
    const bool padBack = in.GetPadButtonDown(engine::PadButton::B);
    const bool padSettings = in.GetPadButtonDown(engine::PadButton::Back) && !in.GetPadButton(engine::PadButton::A);
    const bool endPanel = panelSetting && panelSetting->activeSelf();
    // Settings open on top of the pause panel, so from play the level is paused first; closing
    // them then leaves the player at the pause panel.
    if (padSettings && !pauseKey) {
        if (!endPanel) OpenPausePanel();
        OpenSettingPanel();
        return;
    }
    if (padBack && !pauseKey && endPanel) {
        if (settingTable && settingTable->activeSelf())
            CloseSettingPanel();
        else if (btnBack && btnBack->activeSelf())
            BackToGame(0);
        return;
    }
    if (!pauseKey) return;
    if (panelSetting && panelSetting->activeSelf()) {
        if (settingTable && settingTable->activeSelf())
            CloseSettingPanel();
        else
            BackToGame(0);
    } else {
        OpenPausePanel();
    }
}

void UIMapManager::Update() {
    HandleKeys();
    if (panelSetting && panelSetting->activeSelf()) CentreButtons();
    const bool touching = engine::Input::Get().lastDevice() == engine::Input::Device::Pointer;
    ShowTouchControl(joystick.Get(), touching);
    ShowTouchControl(attackBtn ? attackBtn->gameObject() : nullptr, touching);
    const MapController* map = MapController::Get();
    // timeOut holds a game time: a hit at 10.0 sets 12.0, and the first Update at or after 12.0
    // passes this test. The idle value 99999 keeps it shut, and a finished level stops it because
    // the end methods bank the combo themselves.
    if (timeOut > engine::Time::time() || (map != nullptr && map->isGameOver)) return;
    BankOpenCombo();
    ClearCombo();
    if (scoreAnim) scoreAnim->SetTrigger("Score");
    // Back to the idle value, or the next frame would close the combo again and start another
    // BankCombo.
    timeOut = 99999.0f;
    StartRoutine(BankCombo());
}

// Only the display waits: totalScore was already raised in Update, and half a second later the
// total's text catches up, the coin sounds and the combo text goes away.
engine::Routine UIMapManager::BankCombo() {
    co_await engine::Wait{0.5f};
    if (const ScoreManager* s = ScoreManager::Get()) SetText(totalScore, std::to_string(s->totalScore));
    if (SoundManager* sound = SoundManager::Get()) {
        if (engine::AudioSource* ch = sound->Channel(SoundChannel::COIN); ch != nullptr && !sound->coin.empty())
            ch->PlayOneShot(sound->coin);
    }
    if (score) score->gameObject()->SetActive(false);
}

void UIMapManager::SetHpUI(float hp) {
    if (Hp) Hp->SetValue(hp);
}

// A slot with id -1 is empty. With three full slots the pick-ups go to 0, 1, 2 and then 0 again;
// indexChange moves only on replacements, not while empty slots are being filled.
void UIMapManager::SetUIWeaponHolding(WeaponItem* weapon) {
    if (weapon == nullptr || weapons.empty()) return;
    for (const auto& slot : weapons) {
        if (slot && slot->id == -1) {
            slot->SetInfo(weapon);
            return;
        }
    }
    // Every slot is full: replace them in turn, starting again at slot 0 after the last one.
    if (indexChange >= static_cast<int>(weapons.size())) indexChange = 0;
    if (const auto& slot = weapons[static_cast<size_t>(indexChange)]) slot->SetInfo(weapon);
    indexChange += 1;
}

// scr is the combo's running sum, so hits of 10, 20 and 30 show 1x10, 2x30 and 3x60. Every call
// counts as one hit and sets the deadline two seconds from now, even when the score text is unset.
void UIMapManager::CalculatorScore(int scr) {
    countObiects += 1;
    if (score) {
        score->gameObject()->SetActive(true);
        score->text = fmt::format("{}x{}", countObiects, scr);
    }
    timeOut = engine::Time::time() + 2.0f;
}

// Takes the mission's kind, its line on the HUD and its goal; the current count comes from the
// map. With target 5, a count of 4 writes 4/5, 5 also colours and ticks the line and raises
// missionComplete, and 6 leaves the line as it is.
void UIMapManager::UpdateTextMission(int type, int index, int target) {
    MapController* map = MapController::Get();
    const MissionKindInfo* info = MissionInfo(type);
    if (info != nullptr && map != nullptr) {
        const int c = *map->Counter(type);
        const bool inRange = index >= 0 && index < static_cast<int>(textMission.size());
        if (c <= target && inRange)
            SetText(textMission[static_cast<size_t>(index)], fmt::format("{}{}/{}", info->hudPrefix, c, target));
        if (c == target) {
            if (inRange && textMission[static_cast<size_t>(index)])
                textMission[static_cast<size_t>(index)]->color = engine::Color::Green();
            // A done mission is ticked.
            if (inRange && textMission[static_cast<size_t>(index)])
                if (engine::GameObject* tick = textMission[static_cast<size_t>(index)]->gameObject()->FindChild(TICK))
                    tick->SetActive(true);
            // The mission counts as done even when its line is out of range, so a HUD with fewer
            // lines than missions can still reach the win.
            missionComplete += 1;
        }
    }
    // isContinue lets the win start once; without it, later calls that find the totals still equal
    // would call FinishMission again.
    if (map != nullptr && missionComplete == map->totalMission && !isContinue) {
        isContinue = true;
        FinishMission();
    }
}

void UIMapManager::FinishMission() {
    if (MapController* map = MapController::Get()) map->isPause = true;
    NextLv();
}

// Moving and showing are separate: a bad or unset anchor leaves the button where it is, yet its
// active state is still set. Hidden buttons are moved too when their anchor is valid.
void UIMapManager::PlaceButton(const Handle<engine::GameObject>& btn, int anchor, bool shown) {
    if (!btn) return;
    if (anchor >= 0 && anchor < static_cast<int>(positions.size()) && positions[static_cast<size_t>(anchor)]) {
        engine::GameObject& a = *positions[static_cast<size_t>(anchor)];
        auto* to = btn->GetComponent<engine::RectTransform>();
        const auto* from = a.GetComponent<engine::RectTransform>();
        if (to != nullptr && from != nullptr) {
            // UI objects are placed by their rect: the button takes the anchor's place in the panel.
            to->anchorMin = from->anchorMin;
            to->anchorMax = from->anchorMax;
            to->pivot = from->pivot;
            to->anchoredPosition = from->anchoredPosition;
        }
        btn->transform().SetLocalPosition(a.transform().localPosition());
    }
    btn->SetActive(shown);
}

void UIMapManager::LayOut(Screen s) {
    switch (s) {
        case Screen::Pause:
            PlaceButton(btnBack, 0, true);
            PlaceButton(btnSetting, 1, true);
            Show(btnRetry, false);
            Show(btnNextLv, false);
            PlaceButton(btnMenu, 2, true);
            break;
        case Screen::WinCity:
            PlaceButton(btnBack, 0, false);
            Show(btnSetting, false);
            Show(btnRetry, false);
            PlaceButton(btnNextLv, 1, true);
            PlaceButton(btnMenu, 2, true);
            break;
        case Screen::WinSandbox:
            PlaceButton(btnBack, 0, false);
            Show(btnSetting, false);
            PlaceButton(btnRetry, 1, true);
            PlaceButton(btnMenu, 2, true);
            break;
        case Screen::GameOver:
            Show(btnBack, false);
            Show(btnSetting, false);
            PlaceButton(btnRetry, 1, true);
            Show(btnNextLv, false);
            PlaceButton(btnMenu, 2, true);
            break;
    }
    // Must follow the switching above, because the centring counts only the buttons that are
    // active.
    CentreButtons();
}

// Read on the first frame, so that the first hit of a level does not make the list.
void UIMapManager::RememberSplashAmounts() {
    if (!splashBlood) return;
    const auto* anim = splashBlood->gameObject()->GetComponent<engine::UiAnimation>();
    // Equal sizes mean the strengths are already stored. Reading them again after a flash would
    // take scaled amounts for the originals.
    if (anim == nullptr || splashAmounts_.size() == anim->clips.size()) return;
    splashAmounts_.clear();
    for (const auto& c : anim->clips) splashAmounts_.push_back(c.amount);
    splashBlood->ResetTrigger("Splash");  // the trigger's entry is made now, not by the first hit
}

void UIMapManager::FlashSplash() {
    if (!splashBlood) return;
    const float k = Comfort::FlashScale();
    if (k <= 0.0f) return;
    if (auto* anim = splashBlood->gameObject()->GetComponent<engine::UiAnimation>()) {
        RememberSplashAmounts();
        // Scaling starts from the stored strength, not the clip's current one: 0.8 at k 0.5 gives
        // 0.4 on every hit, where scaling in place would give 0.4, then 0.2.
        for (size_t i = 0; i < anim->clips.size(); ++i) anim->clips[i].amount = splashAmounts_[i] * k;
    }
    splashBlood->SetTrigger("Splash");
}

// Shifts the row by minus the mean x of its visible buttons. With anchors at -200, 0 and 200 and
// only the last two in use, the mean is 100 and the row moves to -100; all three in use give 0.
void UIMapManager::CentreButtons() {
    auto* row = buttonRow ? buttonRow->GetComponent<engine::RectTransform>() : nullptr;
    if (row == nullptr) return;
    float sum = 0.0f;
    int shown = 0;
    for (const auto* b : {&btnBack, &btnSetting, &btnRetry, &btnNextLv, &btnMenu}) {
        const engine::GameObject* go = b->Get();
        // Only direct children of the row count: a button parented elsewhere does not move with
        // the row, so its x would spoil the mean.
        if (go == nullptr || !go->activeSelf() || go->parent() != buttonRow.Get()) continue;
        if (const auto* rt = go->GetComponent<engine::RectTransform>()) {
            sum += rt->anchoredPosition.x;
            ++shown;
        }
    }
    row->anchoredPosition.x = shown > 0 ? -sum / static_cast<float>(shown) : 0.0f;
}

// Reads totalScore as it stands, so callers bank the open combo before this.
void UIMapManager::ShowEndPanel(const char* title) {
    Show(mainGame, false);
    Show(panelSetting, true);
    SetText(titleTable, title);
    const ScoreManager* s = ScoreManager::Get();
    SetText(scoreFinal, std::to_string(s != nullptr ? s->totalScore : 0));
    // The best score stored before this play.
    const DataManager* data = DataManager::Get();
    const MapController* map = MapController::Get();
    const int best = data != nullptr && map != nullptr ? data->BestScore(map->level) : 0;
    SetText(highScore, fmt::format("High Score: {}", best));
}

// The total is added to the experience kept in the prefs, and the flag is what stops a second
// payment: 500 held and a total of 180 give 680, and another call changes nothing.
void UIMapManager::CreditExperience(int total) {
    if (experienceCredited) return;
    experienceCredited = true;
    engine::Prefs::SetFloat(StringData::KEY_EXP, engine::Prefs::GetFloat(StringData::KEY_EXP, 0.0f) + total);
}

// Three hits worth 60 in all add 3 * 60 = 180. Calling it twice without ClearCombo would add the
// 180 again; after ClearCombo it adds 0.
void UIMapManager::BankOpenCombo() {
    if (ScoreManager* s = ScoreManager::Get()) s->totalScore += countObiects * s->curScore;
}

void UIMapManager::ClearCombo() {
    if (ScoreManager* s = ScoreManager::Get()) s->curScore = 0;
    countObiects = 0;
}

engine::Routine UIMapManager::StopTimeAfter(float seconds) {
    co_await engine::Wait{seconds};
    engine::Time::SetTimeScale(0.0f);
}

// levelEnded is set before any other work, so a later NextLv or second GameOver returns at once.
// The score is settled first, then come panel and sound, and isGameOver then keeps Update from
// touching combos.
void UIMapManager::GameOver() {
    if (levelEnded) return;
    levelEnded = true;
    outcome = Outcome::Loss;
    MapController* map = MapController::Get();
    ScoreManager* s = ScoreManager::Get();

    // The open combo is settled first, so the panel shows the score that is credited.
    BankOpenCombo();
    ClearCombo();
    ShowEndPanel("Time is over");
    if (PlayerController* p = PlayerController::Get()) p->MuteSound();
    if (SoundManager* sound = SoundManager::Get()) {
        sound->MuteAll();
        if (engine::AudioSource* ch = sound->Channel(SoundChannel::JINGLE); ch != nullptr && !sound->loseGame.empty())
            ch->PlayOneShot(sound->loseGame);
    }
    if (titleAnim) titleAnim->SetTrigger("lose");
    LayOut(Screen::GameOver);

    if (map != nullptr) map->isGameOver = true;
    CreditExperience(s != nullptr ? s->totalScore : 0);
    StartRoutine(StopTimeAfter(1.0f));
    ShowReview();
}

void UIMapManager::NextLv() {
    if (levelEnded) return;
    levelEnded = true;
    outcome = Outcome::Win;
    MapController* map = MapController::Get();
    ScoreManager* s = ScoreManager::Get();
    const DataManager* data = DataManager::Get();
    const bool sandbox = data != nullptr && data->isCustomMap;

    StartRoutine(StopTimeAfter(1.0f));
    // The open combo is settled first, so the panel shows the score that is credited and saved.
    // The combo's own fields keep their values here; only the total banks it.
    BankOpenCombo();
    ShowEndPanel("You win");
    LayOut(sandbox ? Screen::WinSandbox : Screen::WinCity);
    if (titleAnim) titleAnim->SetTrigger("win");
    if (PlayerController* p = PlayerController::Get()) p->MuteSound();
    if (SoundManager* sound = SoundManager::Get()) {
        sound->MuteAll();
        sound->PlayOnce(SoundChannel::JINGLE, sound->winGame, 0.7f);
    }

    // Besides ending play, this keeps Update from closing the combo, which is already banked but
    // still holds its points unless cleared below.
    if (map != nullptr) map->isGameOver = true;
    if (s != nullptr) SetText(totalScore, std::to_string(s->totalScore));
    if (!sandbox && map != nullptr) map->UnlockNextLevel();
    // Only maps with secondPerMap at zero or below clear the combo and credit experience at this
    // point; for others the combo keeps its points and experienceCredited is not set here.
    if (map != nullptr && map->secondPerMap <= 0) {
        ClearCombo();
        CreditExperience(s != nullptr ? s->totalScore : 0);
        Show(btnBack, false);
    }
    ShowReview();
}

// Undoes what OpenPausePanel and ShowListMission set. i picks the panel to close: 0 the pause
// panel, any other value the briefing; the rest is the same for both.
void UIMapManager::BackToGame(int i) {
    if (MapController* map = MapController::Get()) {
        map->isPause = false;
        map->isGameOver = false;
    }
    Show(mainGame, true);
    if (SoundManager* sound = SoundManager::Get()) sound->PlayAll();
    if (PlayerController* p = PlayerController::Get()) p->ResumeSound();
    if (i != 0)
        Show(panelMission, false);
    else
        Show(panelSetting, false);
    engine::Time::SetTimeScale(1.0f);
}

// Marks the map paused but leaves the time scale alone, unlike OpenPausePanel; BackToGame(1)
// clears the flag and closes the briefing.
void UIMapManager::ShowListMission() {
    if (MapController* map = MapController::Get()) map->isPause = true;
    Show(panelMission, true);
    ShowMission();
}

void UIMapManager::ShowMission() {
    const MapController* map = MapController::Get();
    if (map == nullptr) return;
    // Missions and lines are paired by index up to the shorter list: four missions on three lines
    // show the first three, and spare lines keep their text.
    for (size_t i = 0; i < map->missions.size() && i < listMission.size(); ++i) {
        const MissionKindInfo* info = MissionInfo(static_cast<int>(map->missions[i].type));
        if (info != nullptr) SetText(listMission[i], fmt::format("{}{}", info->panelPrefix, map->missions[i].target));
    }
}

// Stops the level in three ways: the map's isPause flag, paused sounds and a time scale of zero.
// BackToGame has to reverse all of them, so anything added here needs its counterpart there.
void UIMapManager::OpenPausePanel() {
    MapController* map = MapController::Get();
    if (map != nullptr) map->isPause = true;
    Show(mainGame, false);
    Show(panelSetting, true);
    SetText(titleTable, "Paused");
    if (SoundManager* sound = SoundManager::Get()) sound->PauseAll();
    if (PlayerController* p = PlayerController::Get()) p->PauseSound();
    engine::Time::SetTimeScale(0.0f);
    const ScoreManager* s = ScoreManager::Get();
    SetText(scoreFinal, std::to_string(s != nullptr ? s->totalScore : 0));
    const DataManager* data = DataManager::Get();
    SetText(highScore,
            fmt::format("High Score: {}", data != nullptr && map != nullptr ? data->BestScore(map->level) : 0));
    LayOut(Screen::Pause);
}

void UIMapManager::OpenSettingPanel() { Show(settingTable, true); }
void UIMapManager::CloseSettingPanel() { Show(settingTable, false); }

void UIMapManager::ShowReview() {
    // The rating prompt arrives with the online services; until then there is nothing to ask.
}

// An index without a line is ignored, so the caller need not know how many lines the HUD has.
void UIMapManager::SetMissionText(int index, const std::string& text) {
    if (index >= 0 && index < static_cast<int>(textMission.size()))
        SetText(textMission[static_cast<size_t>(index)], text);
}

void UIMapManager::SetTimeText(const std::string& text) { SetText(time, text); }

}  // namespace game
