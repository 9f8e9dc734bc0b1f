/*
 * Runs the main menu around one stored experience total, of which exp is a copy used by the lock
 * rule. Start rebuilds the timed reward's countdown from the store, and Update then carries it on
 * each frame together with the fly-in, a finished video and the poll for ads. ClickPlay has to
 * come before ChangePlayer: it sets the roster size, takes the camera and darkens the models.
 * Timed and video rewards both end in GiveReward, which writes the store first and refreshes the
 * screen after.
 */
#include "game/menu/GamePlayController.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "engine/audio/AudioClips.hpp"
#include "engine/core/Clock.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/scene/Fields.hpp"
#include "engine/ui/Widgets.hpp"
#include "game/core/BuildList.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/DesktopSettings.hpp"
#include "game/core/StringData.hpp"
#include "game/menu/UIMainManager.hpp"
#include "game/services/AdsManager.hpp"
#include "game/services/Rater.hpp"

namespace game {

using engine::Handle;

void GamePlayController::Describe(engine::TypeBuilder<GamePlayController>& t) {
    t.Field("maxExpPerLevel", &GamePlayController::maxExpPerLevel)
        .Field("lvScore", &GamePlayController::lvScore)
        .Field("listLevel", &GamePlayController::listLevel)
        .Field("clipClick", &GamePlayController::clipClick)
        .Field("clipGetReward", &GamePlayController::clipGetReward)
        .Field("ipfTime", &GamePlayController::ipfTime)
        .Field("ipfPeople", &GamePlayController::ipfPeople);
}

// 10.0 prints as "10" and 2.5 as "2.5"; from 10 million on, this format switches to an exponent,
// as in "1e+07".
std::string ShortNumber(float v) {
    std::string s = fmt::format("{:.7g}", v);
    return s;
}

namespace {
// The entire text must be one int: "", "12a", " 12", "+5" and a number too large for an int all
// fail and leave out untouched. "-5" passes, so a caller that wants no negatives tests for them
// itself.
bool ParseWhole(const std::string& s, int& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    int v = 0;
    auto r = std::from_chars(s.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end) return false;
    out = v;
    return true;
}
void Show(const Handle<engine::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

void GamePlayController::Awake() {
    // 1. One controller per menu.
    if (Instance && Instance.Get() != this) {
        // The newcomer destroys itself and returns before touching Instance, so the controller
        // already registered stays in charge.
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    // 2. Experience as stored now.
    exp = engine::Prefs::GetFloat(StringData::KEY_EXP, 0.0f);
}

void GamePlayController::OnDestroy() {
    // A duplicate is destroyed too, and must not clear the handle that points to the surviving
    // controller.
    if (Instance.Get() == this) Instance = nullptr;
}

void GamePlayController::Start() {
    started_ = true;
    // 1-2. Seconds since the countdown was last saved. Unsigned, as stored: a saved time in the future
    // (a clock set back) wraps to a huge number, which makes the reward ready at once.
    timeNow = 31;
    const std::string stored = engine::Prefs::GetString(StringData::KEY_TIME_REWARD, "31");
    {
        uint64_t v = 0;
        const char* end = stored.data() + stored.size();
        auto r = std::from_chars(stored.data(), end, v);
        // Both tests are needed: from_chars also succeeds on a text that merely begins with
        // digits, and only r.ptr shows that nothing was left over.
        if (r.ec == std::errc() && r.ptr == end)
            timeNow = v;
        else
            engine::Log::Warning("saved timed-reward time (key \"{}\") is not a tick count: '{}'; the reward is ready",
                                 StringData::KEY_TIME_REWARD, stored);
    }
    const uint64_t nowTicks = static_cast<uint64_t>(engine::Clock::NowTicks());
    // Ten million ticks make a second: a difference of 900,000,000 is 90 seconds. The default of
    // 31 ticks gives an enormous elapsed time, so a store without a saved time has its reward
    // ready.
    const float elapsed = static_cast<float>(nowTicks - timeNow) / 10000000.0f;
    // 3-4.
    timeRemain = engine::Prefs::GetInt(StringData::KEY_COUNTDOWN_REMAIN, 30);
    UIMainManager* ui = UIMainManager::Get();
    // The label's own colour is kept here because Update writes it back with each countdown text.
    if (ui != nullptr && ui->txtTimeRewardCountDown) curColor = ui->txtTimeRewardCountDown->color;
    source = gameObject()->GetComponent<engine::AudioSource>();
    // 5.
    if (DataManager* data = DataManager::Get()) {
        // With 120 seconds saved and 45 elapsed, 75 are left. With 30 saved and 100 elapsed the
        // result is -70, which the first Update that runs its countdown turns into 0 and a ready
        // reward.
        if (timeRemain <= 0 || elapsed > TIME_REWARD_PERIOD)
            data->timeReward = 0.0f;
        else
            data->timeReward = static_cast<float>(timeRemain) - elapsed;
    }
    // 6. The first run starts from an empty store.
    if (engine::Prefs::GetInt(StringData::KEY_FIRST_TIME, 0) == 0) {
        engine::Log::Info("first run: the saved data is cleared");
        // The flag is written after the wipe, which would otherwise delete it and make the next
        // start a first run again. The countdown values above were read before the wipe and stay
        // in memory.
        engine::Prefs::DeleteAll();
        engine::Prefs::SetInt(StringData::KEY_FIRST_TIME, 1);
    }
}

void GamePlayController::Update() {
    // Away from the window the menu stands still as a level would: the fly-in and the timed reward's
    // countdown go on when the player is back.
    if (DesktopSettings::Away()) return;
    UIMainManager* ui = UIMainManager::Get();
    // The fly-in: one unit a frame, whatever the frame time. A scene without a camera has nothing to
    // fly: the roster opens at once.
    if (isPlay && !camera) {
        if (ui != nullptr) ui->ShowPanelQuiet(1);
        isPlay = false;
    }
    if (isPlay && camera) {
        // The step is added to the local position while the end is tested on the world position,
        // so a moved or turned parent changes how long the flight takes.
        camera->transform().SetLocalPosition(camera->transform().localPosition() + glm::vec3(0.0f, 0.0f, 1.0f));
        if (camera->transform().position().z >= FLY_IN_END_Z) {
            if (ui != nullptr) ui->ShowPanelQuiet(1);
            isPlay = false;
        }
    }
    if (isFinishVideo) {
        // Cleared before paying, so one finished video gives one reward. While the player is away
        // Update returns earlier, and the flag waits.
        isFinishVideo = false;
        VideoReward();
    }
    if (DataManager* data = DataManager::Get()) {
        // The countdown lives in DataManager. At zero this branch enables the button again on each
        // frame, until TimeReward puts a full period back.
        data->timeReward -= engine::Time::deltaTime();
        if (data->timeReward <= 0.0f) {
            if (ui != nullptr) {
                if (ui->btnTimeReward) ui->btnTimeReward->interactable = true;
                if (ui->txtTimeRewardCountDown) ui->txtTimeRewardCountDown->text.clear();
                Show(ui->sttTimeReward, true);
            }
            data->timeReward = 0.0f;
        } else if (ui != nullptr) {
            if (ui->btnTimeReward) ui->btnTimeReward->interactable = false;
            if (ui->txtTimeRewardCountDown) {
                // The cast drops the fraction: 59.9 shows as 59, and the last second shows as 0.
                ui->txtTimeRewardCountDown->text = std::to_string(static_cast<int>(data->timeReward));
                ui->txtTimeRewardCountDown->color = curColor;
            }
            Show(ui->sttTimeReward, false);
        }
    }
    // The video button follows the ad's readiness, polled once a minute from the first frame on.
    const float now = engine::Time::unscaledTime();
    // A tmpTime of 0 forces the first poll. Unscaled time keeps the polls coming when the game's
    // time scale is changed.
    if (now > tmpTime || tmpTime == 0.0f) {
        tmpTime = now + ADS_POLL_PERIOD;
        AdsManager* ads = AdsManager::Get();
        const bool ready = ads != nullptr && ads->IsVideoRewardReady();
        if (ui != nullptr && ui->btnGetReward) ui->btnGetReward->interactable = ready;
    }
}

int GamePlayController::RosterSize() const {
    const DataManager* data = DataManager::Get();
    // In the mini game twelve models give 8 and five give 5. Before ClickPlay has counted the
    // models the result is 0.
    if (data != nullptr && data->isEndlessMap) return std::min(8, numOfPlayer);
    return numOfPlayer;
}

bool GamePlayController::IsUnlocked(int i) const {
    if (i < 0 || i >= static_cast<int>(lvScore.size())) return false;  // a model the table misses stays locked
    // Reaching the entry exactly is enough: with the default table, 10000 experience unlocks
    // position 1.
    return exp >= lvScore[static_cast<size_t>(i)];
}

std::string GamePlayController::RequirementText(int i) const {
    const float need = i >= 0 && i < static_cast<int>(lvScore.size()) ? lvScore[static_cast<size_t>(i)] : 0.0f;
    // 50000 needed at 5000 per level prints 10, and 12500 would print 2.5, as the level is not
    // rounded. A position outside the table prints 0, and the test keeps a zero maxExpPerLevel
    // from dividing.
    const float level = maxExpPerLevel != 0.0f ? std::trunc(need) / maxExpPerLevel : 0.0f;
    return "Level requirement " + ShortNumber(level);
}

void GamePlayController::SetLook(engine::GameObject* model, bool locked) {
    if (model == nullptr) return;
    std::vector<engine::MeshRenderer*> renderers;
    model->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    for (engine::MeshRenderer* r : renderers) {
        // A renderer's colour is recorded the first time it is met, before this method has painted
        // it. Later calls find that entry, so the black of the locked look is never taken for the
        // model's own colour.
        auto it = ownColors_.find(r);
        if (it == ownColors_.end()) it = ownColors_.emplace(r, r->color).first;
        // Locked: a black silhouette. Unlocked: the model's own colours.
        r->color = locked ? engine::Color{0.0f, 0.0f, 0.0f, 1.0f} : it->second;
    }
}

void GamePlayController::ClickPlay(bool isShowLv) {
    // 1.
    isPlay = true;
    SoundClick(false);
    // Rewards may have raised the stored total since Awake, and IsUnlocked compares against this
    // copy.
    exp = engine::Prefs::GetFloat(StringData::KEY_EXP, 0.0f);
    UIMainManager* ui = UIMainManager::Get();
    if (ui == nullptr) return;
    // 2.
    if (!ui->panel.empty()) Show(ui->panel[0], false);
    // 3. The level list, or the single start button.
    engine::GameObject* listPanel = nullptr;
    // The panel is two levels above the list; a missing link on the way leaves it null, and
    // showing or hiding it is skipped.
    if (listLevel && listLevel->parent() != nullptr) listPanel = listLevel->parent()->parent();
    if (isShowLv) {
        if (listPanel != nullptr) listPanel->SetActive(true);
        levelUnlock = engine::Prefs::GetInt(StringData::KEY_LEVEL_UNLOCK, 1);
        const int n = BuildList::CityLevelCount();
        // Progress stored beyond the city levels in the build is cut back: 5 unlocked with 3
        // levels switches on three entries. The loop only switches entries on, so the others keep
        // the state they had.
        levelUnlock = std::min(levelUnlock, n);
        if (n >= 1 && listLevel) {
            const auto& kids = listLevel->children();
            for (int i = 0; i < levelUnlock && i < static_cast<int>(kids.size()); ++i)
                kids[static_cast<size_t>(i)]->SetActive(true);
        }
    } else {
        if (listPanel != nullptr) listPanel->SetActive(false);
        if (ui->btnStart) ui->btnStart->gameObject()->SetActive(true);
    }
    // 4.
    camera = engine::Camera::main();
    // ChangePlayer does nothing while this is 0, and uses it as the bound for its index into
    // players.
    numOfPlayer = static_cast<int>(ui->players.size());
    // 5-6. Every model dark and hidden, then the chosen one shown in its own colours.
    for (const auto& m : ui->players) {
        if (!m) continue;
        m->SetActive(false);
        // Darkening the whole roster also records each model's own colours, which the chosen model
        // gets back below.
        SetLook(m.Get(), true);
    }
    const DataManager* data = DataManager::Get();
    const int cur = data != nullptr ? data->curPlayer : 0;
    if (cur >= 0 && cur < numOfPlayer && ui->players[static_cast<size_t>(cur)]) {
        engine::GameObject* m = ui->players[static_cast<size_t>(cur)].Get();
        m->SetActive(true);
        SetLook(m, false);
        if (ui->nameDino) ui->nameDino->text = m->name;
    }
}

void GamePlayController::ChangePlayer(int typeBtn) {
    SoundClick(false);
    DataManager* data = DataManager::Get();
    UIMainManager* ui = UIMainManager::Get();
    if (data == nullptr || ui == nullptr || numOfPlayer <= 0) return;
    const int p = data->curPlayer;
    const bool endless = data->isEndlessMap;
    // A reference, so each step below changes DataManager's choice directly; p keeps the old
    // position for hiding its model.
    int& cur = data->curPlayer;
    if (typeBtn == 1) {
        cur -= 1;
        // With twelve models in the mini game, back from 0 gives 7 and forward from 7 gives 8,
        // then 0. With five models, back from 0 gives 7 too, and the clamp below makes it 4.
        if (cur < 0) cur = endless ? 7 : numOfPlayer - 1;
    } else {
        cur += 1;
        if (cur >= numOfPlayer) cur = 0;
        if (endless && cur > 7) cur = 0;
    }
    // A roster shorter than the mini game's eight has nothing at the far end.
    if (cur >= numOfPlayer) cur = numOfPlayer - 1;
    auto model = [&](int i) -> engine::GameObject* {
        return i >= 0 && i < numOfPlayer ? ui->players[static_cast<size_t>(i)].Get() : nullptr;
    };
    // The old model is hidden before the new one is shown. In a roster of one both are the same
    // model, and the reverse order would leave it hidden.
    if (engine::GameObject* old = model(p)) old->SetActive(false);
    engine::GameObject* m = model(cur);
    if (m != nullptr) {
        m->SetActive(true);
        if (ui->nameDino) ui->nameDino->text = m->name;
    }
    if (!IsUnlocked(cur)) {
        // The map choice goes away with a locked model and comes back with an unlocked one. The
        // model itself can still be browsed to, as a silhouette.
        Show(ui->map, false);
        if (ui->txtRequire) ui->txtRequire->text = RequirementText(cur);
        SetLook(m, true);
    } else {
        Show(ui->map, true);
        // A playable dinosaur has no requirement to show.
        if (ui->txtRequire) ui->txtRequire->text.clear();
        SetLook(m, false);
    }
}

void GamePlayController::ShowCustomMode() {
    DataManager* data = DataManager::Get();
    // Settings that already exist end the call, so opening the mode again neither overwrites
    // entered values nor adds the listeners twice.
    if (data == nullptr || data->listVariableCustomMap) return;
    std::map<std::string, int> settings{{"Time", 120}, {"People", 30}};
    int v = 0;
    if (ipfTime && ParseWhole(ipfTime->text, v)) settings["Time"] = v;
    if (ipfPeople && ParseWhole(ipfPeople->text, v)) settings["People"] = v;
    data->listVariableCustomMap = settings;
    // The listeners hold a handle instead of the bare pointer, so one that fires after this
    // controller is gone finds null and does nothing.
    Handle<GamePlayController> self(this);
    if (ipfPeople)
        ipfPeople->onValueChanged.AddListener([self](const std::string&) {
            if (GamePlayController* g = self.Get()) g->ChangeInputPeople();
        });
    if (ipfTime)
        ipfTime->onValueChanged.AddListener([self](const std::string&) {
            if (GamePlayController* g = self.Get()) g->ChangeInputTime();
        });
}

void GamePlayController::ReadSandboxField(const Handle<engine::InputField>& field, const char* key) {
    DataManager* data = DataManager::Get();
    if (!field || data == nullptr || !data->listVariableCustomMap) return;
    int v = 0;
    UIMainManager* ui = UIMainManager::Get();
    // "-5" is a whole number to ParseWhole, so the sign is tested here. Both failures leave the
    // stored setting alone and explain themselves in the note, which the next good value clears.
    if (!ParseWhole(field->text, v) || v < 0) {
        // A half-typed or emptied field keeps the value that last made sense.
        const int kept = (*data->listVariableCustomMap)[key];
        engine::Log::Info("sandbox {}: '{}' is not a whole number from 0; keeping {}", key, field->text, kept);
        if (ui != nullptr && ui->txtCustomNote)
            ui->txtCustomNote->text = fmt::format("{} must be a whole number: keeping {}", key, kept);
        return;
    }
    (*data->listVariableCustomMap)[key] = v;
    engine::Log::Info("sandbox {}: {}", key, v);
    if (ui != nullptr && ui->txtCustomNote) ui->txtCustomNote->text.clear();
}

void GamePlayController::ChangeInputPeople() { ReadSandboxField(ipfPeople, "People"); }
void GamePlayController::ChangeInputTime() { ReadSandboxField(ipfTime, "Time"); }

void GamePlayController::GiveReward(int amount) {
    lastReward_ = amount;
    // The new total is stored before UpdateExp refreshes the display. The exp copy is not changed
    // here; ClickPlay reads it again before the roster is shown.
    engine::Prefs::SetFloat(StringData::KEY_EXP, engine::Prefs::GetFloat(StringData::KEY_EXP, 0.0f) + amount);
    UIMainManager* ui = UIMainManager::Get();
    if (ui != nullptr) {
        ui->UpdateExp();
        ui->ShowPanel(4);
        if (ui->txtExpTimeReward) ui->txtExpTimeReward->text = fmt::format("You got {} experience!!!", amount);
    }
    SoundClick(true);
}

void GamePlayController::TimeReward() {
    // The new period starts before the reward is paid, and the button goes off at once instead of
    // waiting for the next Update.
    if (DataManager* data = DataManager::Get()) data->timeReward = TIME_REWARD_PERIOD;
    if (UIMainManager* ui = UIMainManager::Get(); ui != nullptr && ui->btnTimeReward)
        ui->btnTimeReward->interactable = false;
    GiveReward(engine::Random::Range(50, 200));
}

void GamePlayController::VideoReward() { GiveReward(engine::Random::Range(500, 1000)); }

void GamePlayController::SoundClick(bool isReward) {
    // A missing source, clip name or clip means silence, not an error. Start fetches the source,
    // so calls before it make no sound.
    if (!source) return;
    const std::string& name = isReward ? clipGetReward : clipClick;
    if (name.empty()) return;
    if (auto clip = engine::AudioClips::Get(name)) source->PlayOneShot(clip);
}

void GamePlayController::ResetData() {
    // This removes the first-run flag as well, so the next Start takes its first-run branch and
    // clears the store once more.
    engine::Prefs::DeleteAll();
    SoundClick(false);
}

void GamePlayController::ShowReview() {
    if (Rater* rater = Rater::Get()) rater->btnRatingRateIt();
}

}  // namespace game
