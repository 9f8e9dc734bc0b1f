/*
 * Checks the game's menu by running its real controllers against a scene assembled in code and a
 * stored set of preferences. Most tests call Build() to wire the objects while they are switched
 * off, then Open() to switch them on and run one frame, and after that call controller methods or
 * feed input and step frames. Results are read back from the preference store, the shared
 * DataManager and the widgets. Order matters: a start without the first-time flag wipes the store,
 * so values are either seeded together with that flag before Open() or written after it.
 * Table-driven tests call SetUp() again for each case to start afresh.
 */
#include <fmt/format.h>

#include "GameFixture.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/QualitySettings.hpp"
#include "game/core/LoadDataFirstScene.hpp"
#include "game/core/Loading.hpp"
#include "game/core/StringData.hpp"
#include "game/menu/DailyReward.hpp"
#include "game/menu/GamePlayController.hpp"
#include "game/menu/ScrollController.hpp"
#include "game/menu/SettingController.hpp"
#include "game/menu/UIMainManager.hpp"

namespace {

using game::StringData;
// Saved times are kept in clock ticks while countdowns are in seconds, so this factor converts the
// offsets used below.
constexpr int64_t SECOND = engine::Clock::TICKS_PER_SECOND;
constexpr int64_t NOW = 637'000'000'000'000'000;  // the fixture's clock

// A menu laid out in code: DataManager, the menu UI with its panels and widgets, eight models, the
// controller, the loader and a level list of five buttons. Nothing runs until Open().
class MenuTest : public gametest::GameFixture {
protected:
    // Needs a fresh world from SetUp(). The models argument changes only the number of dinosaurs;
    // lvScore below keeps eight entries, so a test with ten models has to resize it before
    // stepping the roster.
    void Build(int models = 8) {
        // Build() runs several times inside the table-driven tests, and the push_back below would
        // otherwise append to the buttons of the case before.
        levelButtons.clear();
        data = MakeDataManager();
        // Seconds between two daily rewards. The timed reward has its own period, 180 seconds
        // after each payment.
        data->timeToGetReward = 600;
        auto* uiGo = world().activeScene().CreateObject("MenuUI");
        // Switched off before the component is added, so its start-up code finds the pointers
        // below already filled when Open() switches it on.
        uiGo->SetActive(false);
        ui = uiGo->AddComponent<game::UIMainManager>();
        for (int i = 0; i < 7; ++i) ui->panel.emplace_back(AddObject(uiGo, "Panel" + std::to_string(i)));
        for (int i = 0; i < models; ++i) {
            auto* m = AddObject(uiGo, "Dino" + std::to_string(i));
            auto* part = AddObject(m, "Body");
            // Any colour but black will do: the lock test has to tell the silhouette from the
            // restored colour.
            part->AddComponent<engine::MeshRenderer>()->color = engine::Color{0.2f, 0.8f, 0.3f, 1.0f};
            ui->players.emplace_back(m);
        }
        ui->map = AddObject(uiGo, "Map");
        ui->nameDino = AddText(uiGo, "Name");
        ui->txtRequire = AddText(uiGo, "Require");
        ui->sliderExp = AddObject(uiGo, "Exp")->AddComponent<engine::Slider>();
        ui->txtExpLevel = AddText(uiGo, "Level");
        ui->txtTimeRewardCountDown = AddText(uiGo, "Countdown");
        ui->txtExpTimeReward = AddText(uiGo, "RewardText");
        ui->txtCustomNote = AddText(uiGo, "Note");
        ui->btnTimeReward = AddObject(uiGo, "Timed")->AddComponent<engine::Button>();
        ui->btnGetReward = AddObject(uiGo, "Video")->AddComponent<engine::Button>();
        ui->btnStart = AddObject(uiGo, "Start", false)->AddComponent<engine::Button>();
        // Both marks start switched off, so a test that finds one on knows the menu code did it.
        ui->sttDaily = AddObject(uiGo, "DailyMark", false);
        ui->sttTimeReward = AddObject(uiGo, "TimedMark", false);
        // The sprites are plain names here, which lets the daily test compare a cell's look as
        // text.
        ui->sprites = {"plain", "claimed", "ready"};

        auto* gameGo = world().activeScene().CreateObject("GamePlay");
        gameGo->SetActive(false);
        game = gameGo->AddComponent<game::GamePlayController>();
        game->maxExpPerLevel = 5000.0f;
        // Experience needed per roster position. Divided by maxExpPerLevel it gives the level
        // shown to the player: 10000 / 5000 = 2 for position 1.
        game->lvScore = {0, 10000, 50000, 100000, 500000, 600000, 700000, 800000};
        // The level list: panel > view > list > five buttons.
        auto* listPanel = AddObject(ui->panel[1].Get(), "LevelList", false);
        // The two levels of nesting matter: LevelListShowsTheOpenLevelsOnly climbs two parents
        // from the list to reach the panel that has to be on.
        auto* view = AddObject(listPanel, "View");
        auto* list = AddObject(view, "Levels");
        // Created switched off, so the buttons seen on later are the ones the level rule opened.
        for (int i = 0; i < 5; ++i) levelButtons.push_back(AddObject(list, "L" + std::to_string(i), false));
        game->listLevel = list;
        game->ipfTime = AddObject(gameGo, "Time")->AddComponent<engine::InputField>();
        game->ipfPeople = AddObject(gameGo, "People")->AddComponent<engine::InputField>();
        // These texts are the starting values that ShowCustomMode() reads, so they must be valid
        // numbers.
        game->ipfTime->text = "90";
        game->ipfPeople->text = "12";
        // Unlike the menu and the controller, this object is live from the start, so
        // SetMapSelect() can be tested without Open().
        loading = world().activeScene().CreateObject("Loading")->AddComponent<game::Loading>();
    }
    // The menu scene goes live: creation, then the first frame.
    void Open() {
        ui->gameObject()->SetActive(true);
        game->gameObject()->SetActive(true);
        Frames(1);
    }

    // Plain pointers into the scene, refilled by each Build(). Once a test has reloaded the scene
    // it reads only the store and the active scene, not these.
    game::DataManager* data = nullptr;
    game::UIMainManager* ui = nullptr;
    game::GamePlayController* game = nullptr;
    game::Loading* loading = nullptr;
    // In list order: index i stands for map i + 1, as the scroller test shows with index 0
    // selecting map 1.
    std::vector<engine::GameObject*> levelButtons;
};

// The countdown resumes at the saved remainder less the time passed since the save: 100 - 30 = 70.
// With 181 seconds gone it would be -81 and stops at 0. A save time in the future also gives 0, so
// setting the clock back leaves the reward ready and not postponed.
TEST_F(MenuTest, TimedRewardResumesFromTheSavedCountdown) {
    struct Case {
        const char* what;
        std::optional<int64_t> savedAt;  // ticks under "time_reward"; none: absent
        std::optional<int> remain;
        float expected;
    };
    const Case cases[] = {
        {"100 s left, saved 30 s ago", NOW - 30 * SECOND, 100, 70.0f},
        {"saved 181 s ago", NOW - 181 * SECOND, 100, 0.0f},
        {"the clock was set back before the save", NOW + 3600 * SECOND, 100, 0.0f},
        {"nothing saved (first run)", std::nullopt, std::nullopt, 0.0f},
        {"saved with nothing left", NOW - 5 * SECOND, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // The case with nothing saved depends on this fresh start, because the cases before it
        // have written both keys.
        SetUp();
        // Without the flag, Open() would treat this as a first run and wipe the values seeded
        // next.
        engine::Prefs::SetInt(StringData::KEY_FIRST_TIME, 1);
        if (c.savedAt) engine::Prefs::SetString(StringData::KEY_TIME_REWARD, std::to_string(*c.savedAt));
        if (c.remain) engine::Prefs::SetInt(StringData::KEY_COUNTDOWN_REMAIN, *c.remain);
        Build();
        Open();
        // One frame of countdown has run since.
        EXPECT_NEAR(data->timeReward, c.expected, 0.05f) << c.what;
        // Compares the literal from the table, not the running countdown, so exact equality is
        // fine here.
        const bool ready = c.expected == 0.0f;
        EXPECT_EQ(ui->btnTimeReward->interactable, ready) << c.what;
        EXPECT_EQ(ui->sttTimeReward->activeSelf(), ready) << c.what;
    }
}

// The first half has no first-time flag, so Open() clears the old experience and sets the flag.
// The second half starts with the flag present and must keep its 300.
TEST_F(MenuTest, FirstRunWipesTheStoreOnceAndLaterRunsKeepIt) {
    engine::Prefs::SetFloat(StringData::KEY_EXP, 4000.0f);
    Build();
    Open();
    EXPECT_EQ(engine::Prefs::GetInt(StringData::KEY_FIRST_TIME), 1);
    EXPECT_FALSE(engine::Prefs::HasKey(StringData::KEY_EXP));
    engine::Prefs::SetFloat(StringData::KEY_EXP, 300.0f);
    SetUp();
    // After SetUp() the state of an earlier run is put back by hand: the flag together with the
    // experience it protects.
    engine::Prefs::SetInt(StringData::KEY_FIRST_TIME, 1);
    engine::Prefs::SetFloat(StringData::KEY_EXP, 300.0f);
    Build();
    Open();
    EXPECT_EQ(engine::Prefs::GetFloat(StringData::KEY_EXP), 300.0f);
}

TEST_F(MenuTest, TimedRewardCountsDownThenPaysBetween50And199) {
    engine::Prefs::SetInt(StringData::KEY_FIRST_TIME, 1);
    engine::Prefs::SetString(StringData::KEY_TIME_REWARD, std::to_string(NOW));
    engine::Prefs::SetInt(StringData::KEY_COUNTDOWN_REMAIN, 2);
    Build();
    Open();
    EXPECT_FALSE(ui->btnTimeReward->interactable);
    // Two seconds were saved at the present clock time; one frame later slightly less than 2 is
    // left, and the text cuts it to whole seconds.
    EXPECT_EQ(ui->txtTimeRewardCountDown->text, "1");
    RunSeconds(2.1f);
    ASSERT_TRUE(ui->btnTimeReward->interactable);
    EXPECT_TRUE(ui->txtTimeRewardCountDown->text.empty());
    // The amount is random, so it is drawn repeatedly. Calling TimeReward() directly bypasses the
    // button, which is disabled after the first payment. Each amount is the growth of the stored
    // total; whole numbers up to 40 x 199 = 7960 are exact in a float.
    for (int i = 0; i < 40; ++i) {
        const float before = engine::Prefs::GetFloat(StringData::KEY_EXP);
        game->TimeReward();
        const float got = engine::Prefs::GetFloat(StringData::KEY_EXP) - before;
        ASSERT_GE(got, 50.0f);
        ASSERT_LE(got, 199.0f);
        EXPECT_EQ(ui->txtExpTimeReward->text, fmt::format("You got {} experience!!!", static_cast<int>(got)));
    }
    // Exactly 180 because no frame has run since the last payment restarted the countdown.
    EXPECT_EQ(data->timeReward, 180.0f);
    EXPECT_FALSE(ui->btnTimeReward->interactable);
    EXPECT_TRUE(ui->panel[4]->activeSelf());
    EXPECT_EQ(game->exp, 0.0f) << "the rewards leave the controller's copy until the next play";
}

// The requirement is the threshold cut to a whole number, divided by maxExpPerLevel and printed
// without trailing zeros. The lock itself compares stored experience with the threshold, and
// reaching it exactly is enough.
TEST_F(MenuTest, LockRuleAndRequirementText) {
    Build();
    Open();
    EXPECT_EQ(game->RequirementText(1), "Level requirement 2");
    game->lvScore[2] = 12500;
    EXPECT_EQ(game->RequirementText(2), "Level requirement 2.5");
    // 16666 / 5000 = 3.3332; keeping the fraction would give 3.33338.
    game->lvScore[3] = 16666.9f;  // cut to a whole number before the division
    EXPECT_EQ(game->RequirementText(3), "Level requirement 3.3332");
    game->maxExpPerLevel = 3000.0f;
    game->lvScore[3] = 10000;
    // 10000 / 3000 does not end, which pins the output to seven significant digits.
    EXPECT_EQ(game->RequirementText(3), "Level requirement 3.333333");
    // Put back because the roster text checked below is computed from it; with 3000 it would no
    // longer read 2.
    game->maxExpPerLevel = 5000.0f;

    // Written after Open(), whose first-run wipe would have removed it. It is one below the 10000
    // that position 1 asks for.
    engine::Prefs::SetFloat(StringData::KEY_EXP, 9999.0f);
    // ClickPlay() takes the stored experience into the controller's copy, so it has to follow each
    // change made directly in the store.
    game->ClickPlay(true);
    game->ChangePlayer(0);  // to position 1
    EXPECT_EQ(data->curPlayer, 1);
    EXPECT_FALSE(ui->map->activeSelf()) << "9999 experience leaves position 1 locked";
    EXPECT_EQ(ui->txtRequire->text, "Level requirement 2");
    // The renderer sits on the model's first child. The pointer is kept to check the same part
    // again after unlocking.
    auto* body = ui->players[1]->children()[0]->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(body->color, (engine::Color{0, 0, 0, 1})) << "a locked dinosaur is a black silhouette";

    engine::Prefs::SetFloat(StringData::KEY_EXP, 10000.0f);
    game->ClickPlay(true);
    // One step back and one on return the roster to the same position, so its lock is judged again
    // with the new experience.
    game->ChangePlayer(1);
    game->ChangePlayer(0);
    EXPECT_TRUE(ui->map->activeSelf());
    EXPECT_TRUE(ui->txtRequire->text.empty());
    EXPECT_EQ(body->color, (engine::Color{0.2f, 0.8f, 0.3f, 1.0f})) << "its own colours come back";
}

// Button 0 steps on and button 1 steps back, wrapping at both ends. With levels the roster spans
// all models, so 10 models go from 0 back to 9. In the mini game it spans only the first eight: 0
// goes back to 7, and 7 goes on to 0, even with ten models present.
TEST_F(MenuTest, RosterStepsBothWaysAndWraps) {
    struct Case {
        bool miniGame;
        int models, from, button, to;
    };
    const Case cases[] = {
        {false, 8, 0, 1, 7},  {false, 8, 7, 0, 0}, {false, 8, 3, 0, 4}, {false, 8, 3, 1, 2},
        {false, 10, 0, 1, 9}, {true, 10, 0, 1, 7}, {true, 10, 7, 0, 0}, {false, 10, 7, 0, 8},
    };
    for (const Case& c : cases) {
        SetUp();
        Build(c.models);
        Open();
        // Gives each model an entry, which Build() does not do for ten, and zero thresholds keep
        // locks out of this test.
        game->lvScore.assign(static_cast<size_t>(c.models), 0.0f);
        data->isEndlessMap = c.miniGame;
        // Set after Open() and before ClickPlay(), so the roster is opened at the case's starting
        // position.
        data->curPlayer = c.from;
        game->ClickPlay(false);
        game->ChangePlayer(c.button);
        const std::string what = fmt::format("{} models, {} from {} ({})", c.models, c.button == 1 ? "back" : "on",
                                             c.from, c.miniGame ? "mini game" : "levels");
        EXPECT_EQ(data->curPlayer, c.to) << what;
        EXPECT_TRUE(ui->players[static_cast<size_t>(c.to)]->activeSelf()) << what;
        EXPECT_FALSE(ui->players[static_cast<size_t>(c.from)]->activeSelf()) << what;
        // The label shows the model's object name, which Build() made from its index.
        EXPECT_EQ(ui->nameDino->text, "Dino" + std::to_string(c.to)) << what;
    }
}

// The stored level is held between 1 and the number of buttons: a missing key opens 1 level, and 9
// opens all 5.
TEST_F(MenuTest, LevelListShowsTheOpenLevelsOnly) {
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {3, 3}, {9, 5}};  // stored, expected open
    for (auto [stored, open] : cases) {
        SetUp();
        engine::Prefs::SetInt(StringData::KEY_FIRST_TIME, 1);
        // For 0 nothing is written, so that case covers an absent key and not a stored zero.
        if (stored > 0) engine::Prefs::SetInt(StringData::KEY_LEVEL_UNLOCK, stored);
        Build();
        Open();
        game->ClickPlay(true);
        EXPECT_EQ(game->levelUnlock, open) << "stored " << stored;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(levelButtons[static_cast<size_t>(i)]->activeSelf(), i < open) << i;
        EXPECT_FALSE(ui->panel[0]->activeSelf());
        EXPECT_TRUE(game->listLevel->parent()->parent()->activeSelf());
    }
}

// Follows the daily reward from first claim through the countdown to the wrap after day 7. The
// component is added between Build() and Open() on a panel that is off, so it starts only once its
// fields are filled and the panel is shown.
TEST_F(MenuTest, DailyCycleAndItsCountdown) {
    Build();
    auto* panelGo = AddObject(ui->panel[3].Get(), "Daily", false);
    auto* daily = panelGo->AddComponent<game::DailyReward>();
    auto* cells = AddObject(panelGo, "Cells");
    // Cells and valueReward share one order: index 0 is day 1.
    for (int i = 0; i < 7; ++i) AddObject(cells, "Day" + std::to_string(i))->AddComponent<engine::Image>();
    daily->listReward = cells;
    daily->btnClaim = AddObject(panelGo, "Claim")->AddComponent<engine::Button>();
    daily->txtTime = AddText(panelGo, "Time");
    daily->valueReward = {100, 200, 300, 400, 500, 600, 700};
    Open();
    // Looks the sprite up at each call, so the same helper shows the state before and after a
    // claim.
    auto look = [&](int i) { return cells->children()[static_cast<size_t>(i)]->GetComponent<engine::Image>()->sprite; };

    // First run: ready at once, marker on.
    EXPECT_TRUE(ui->sttDaily->activeSelf());
    ui->ShowPanel(3);
    // Both the outer panel and this child have to be on before the component gets frames.
    panelGo->SetActive(true);
    Frames(1);
    EXPECT_EQ(daily->txtTime->text, "Ready!");
    EXPECT_EQ(look(0), "ready");
    EXPECT_TRUE(daily->btnClaim->interactable);
    engine::Prefs::SetFloat(StringData::KEY_EXP, 50.0f);  // a timed reward taken before stays in the total
    daily->OpenReward();
    EXPECT_EQ(engine::Prefs::GetFloat(StringData::KEY_EXP), 150.0f);
    EXPECT_EQ(game->exp, 150.0f);
    // The store holds the day to be paid next, not the one just claimed.
    EXPECT_EQ(engine::Prefs::GetInt(StringData::KEY_DATE_OF_REWARD), 2);
    EXPECT_EQ(look(0), "claimed");
    EXPECT_FALSE(ui->sttDaily->activeSelf());
    EXPECT_FALSE(daily->btnClaim->interactable);

    // One second later the countdown reads the period less a second.
    engine::Clock::Advance(SECOND);
    // Running frames does not move the clock; they only give the text time to refresh. That leaves
    // 600 - 1 = 599 seconds, shown as 9 minutes 59.
    RunSeconds(1.1f);
    EXPECT_EQ(daily->txtTime->text, "0h 09m 59s");
    // 3725 = 3600 + 2 x 60 + 5; minutes and seconds are padded to two digits, hours are not.
    EXPECT_EQ(game::DailyReward::CountdownText(3725.0f), "1h 02m 05s");
    // A clock set back before the claim: more than the period is left.
    engine::Clock::Set(NOW - 100 * SECOND);
    // The claim was made at NOW and the clock now stands 100 seconds earlier, so 600 + 100 = 700
    // seconds remain.
    RunSeconds(1.1f);
    EXPECT_EQ(daily->txtTime->text, "0h 11m 40s");
    engine::Clock::Set(NOW);

    // Day 7 leads back to day 1 with every cell plain; the next claim pays day 1 again.
    engine::Prefs::SetInt(StringData::KEY_DATE_OF_REWARD, 7);
    // 700 seconds exceed the 600-second period, so the next reward is due.
    engine::Clock::Advance(700 * SECOND);
    // The day was changed directly in the store; switching the panel off and on makes the
    // component read it again.
    panelGo->SetActive(false);
    panelGo->SetActive(true);
    Frames(1);
    ASSERT_TRUE(daily->btnClaim->interactable);
    daily->OpenReward();
    // 150 from before plus 700 for day 7; the claim after that adds day 1's 100 to reach 950.
    EXPECT_EQ(engine::Prefs::GetFloat(StringData::KEY_EXP), 850.0f);
    EXPECT_EQ(engine::Prefs::GetInt(StringData::KEY_DATE_OF_REWARD), 1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(look(i), "plain") << i;
    engine::Clock::Advance(700 * SECOND);
    panelGo->SetActive(false);
    panelGo->SetActive(true);
    Frames(1);
    daily->OpenReward();
    EXPECT_EQ(engine::Prefs::GetFloat(StringData::KEY_EXP), 950.0f);
}

// The level is the number of whole maxExpPerLevel steps and the bar shows the rest: 250 with 100
// per level gives level 2 and 50 on the slider.
TEST_F(MenuTest, ExperienceBarShowsTheLevelAndItsRemainder) {
    Build();
    game->maxExpPerLevel = 100.0f;
    Open();
    engine::Prefs::SetFloat(StringData::KEY_EXP, 250.0f);
    ui->UpdateExp();
    EXPECT_EQ(ui->sliderExp->maxValue, 100.0f);
    EXPECT_EQ(ui->sliderExp->value(), 50.0f);
    EXPECT_EQ(ui->txtExpLevel->text, "Level 2");
    EXPECT_EQ(data->curLv, 2);
}

TEST_F(MenuTest, VideoRewardIsGivenOnceOnTheFrameAfterThePayOut) {
    Build();
    Open();
    game->isFinishVideo = true;
    Frames(1);
    // The first-run wipe in Open() left the total at zero, so the stored value is the reward
    // itself.
    const float got = engine::Prefs::GetFloat(StringData::KEY_EXP);
    EXPECT_GE(got, 500.0f);
    EXPECT_LE(got, 999.0f);
    EXPECT_FALSE(game->isFinishVideo);
    // The flag was cleared with the payment, so further frames must not pay again.
    Frames(3);
    EXPECT_EQ(engine::Prefs::GetFloat(StringData::KEY_EXP), got);
}

TEST_F(MenuTest, SandboxInputsKeepTheLastGoodValue) {
    Build();
    Open();
    game->ShowCustomMode();
    ASSERT_TRUE(data->listVariableCustomMap);
    EXPECT_EQ((*data->listVariableCustomMap)["Time"], 90);
    EXPECT_EQ((*data->listVariableCustomMap)["People"], 12);
    game->ipfPeople->text = "40";
    // The handler listens to this event; assigning the text alone does not reach it.
    game->ipfPeople->onValueChanged.Invoke("40");
    EXPECT_EQ((*data->listVariableCustomMap)["People"], 40);
    // Empty, trailing letters, negative, and too large for an int: each is refused, the stored 40
    // stays, and the note names the value kept.
    for (const char* bad : {"", "4x", "-3", "99999999999"}) {
        game->ipfPeople->text = bad;
        game->ipfPeople->onValueChanged.Invoke(bad);
        EXPECT_EQ((*data->listVariableCustomMap)["People"], 40) << "'" << bad << "'";
        EXPECT_NE(ui->txtCustomNote->text.find("keeping 40"), std::string::npos) << "'" << bad << "'";
    }
    // A second set-up in the same run, as from a reloaded menu, changes nothing.
    game->ipfTime->text = "5";
    game->ShowCustomMode();
    EXPECT_EQ((*data->listVariableCustomMap)["Time"], 90);
}

TEST_F(MenuTest, SetMapSelectSetsTheModeFlags) {
    Build();
    struct Case {
        int map;
        bool custom, endless;
    };
    for (const Case c : {Case{6, true, false}, Case{7, false, true}, Case{3, false, false}}) {
        // Both flags start opposite to the expected result, so the call has to write each of them,
        // including clearing them for an ordinary map.
        data->isCustomMap = !c.custom;
        data->isEndlessMap = !c.endless;
        loading->SetMapSelect(c.map);
        EXPECT_EQ(loading->mapSelected, c.map);
        EXPECT_EQ(data->isCustomMap, c.custom) << c.map;
        EXPECT_EQ(data->isEndlessMap, c.endless) << c.map;
    }
}

TEST_F(MenuTest, LoaderSavesThenHoldsTheSceneMoreThanThreeSeconds) {
    Build();
    Open();
    // Set after Open(), which works out its own value at start. The fraction shows that the save
    // cuts to whole seconds: 120.7 becomes 120.
    data->timeReward = 120.7f;
    // Removed so that finding it afterwards shows LoadScene() writes it.
    engine::Prefs::DeleteKey("High_score");
    loading->SetMapSelect(2);
    loading->LoadScene();
    EXPECT_EQ(engine::Prefs::GetString(StringData::KEY_TIME_REWARD), std::to_string(NOW));
    EXPECT_EQ(engine::Prefs::GetInt(StringData::KEY_COUNTDOWN_REMAIN), 120);
    EXPECT_TRUE(engine::Prefs::HasKey("High_score"));
    EXPECT_TRUE(ui->panel[2]->activeSelf());
    // One second of panel, then the load, held until more than three seconds have passed.
    RunSeconds(3.9f);
    EXPECT_NE(world().activeScene().buildIndex(), 2);
    RunSeconds(0.2f);
    EXPECT_EQ(world().activeScene().buildIndex(), 2);
}

TEST_F(MenuTest, BackButtonSavesAndReloadsTheMenu) {
    Build();
    Open();
    data->timeReward = 42.0f;
    ui->ClickBack();
    EXPECT_EQ(engine::Prefs::GetInt(StringData::KEY_COUNTDOWN_REMAIN), 42);
    // The save is visible straight after ClickBack(), but the scene change needs a frame.
    Frames(1);
    EXPECT_EQ(world().activeScene().buildIndex(), 0);
}

TEST(BootLoader, PercentShowsTheShareOfTheLoad) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0%"}, {0.45f, "50%"}, {0.9f, "100%"}, {1.0f, "100%"}, {0.3f, "33%"}};
    for (auto [progress, text] : cases)
        EXPECT_EQ(game::LoadDataFirstScene::PercentText(game::LoadDataFirstScene::Share(progress)), text) << progress;
    // 0.45 / 0.9 is not exact in binary, so this comparison allows a few units of rounding.
    EXPECT_FLOAT_EQ(game::LoadDataFirstScene::Share(0.45f), 0.5f);
}

TEST_F(MenuTest, ScrollerMarksTheChosenLevelAndShowsStart) {
    Build();
    Open();
    ui->ShowPanel(1);
    auto* scrollGo = AddObject(ui->panel[1].Get(), "Scroller");
    auto* scroll = scrollGo->AddComponent<game::ScrollController>();
    scrollGo->AddComponent<engine::ScrollRect>();
    // Build() made these as bare objects; the scroller needs the Button components, so they are
    // added here.
    for (auto* b : levelButtons) scroll->btns.emplace_back(b->AddComponent<engine::Button>());
    scroll->loadScene = loading;
    // Build() leaves the start button off. It is switched on first so that the check after the
    // frame proves the scroller hid it.
    ui->btnStart->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_FALSE(ui->btnStart->gameObject()->activeSelf()) << "the start button waits for a level";
    scroll->HighLightBtn(0);
    EXPECT_EQ(loading->mapSelected, 1);
    EXPECT_FALSE(scroll->btns[0]->interactable);
    EXPECT_TRUE(ui->btnStart->gameObject()->activeSelf());
    scroll->HighLightBtn(3);
    // Choosing another level frees the earlier button, so just the current choice is disabled.
    EXPECT_TRUE(scroll->btns[0]->interactable);
    EXPECT_FALSE(scroll->btns[3]->interactable);
    EXPECT_EQ(loading->mapSelected, 4);
    scroll->RightRoll();
    scroll->RightRoll();
    // Each roll moves the position by 0.1 of the range; the tolerance covers the float sum.
    EXPECT_NEAR(scrollGo->GetComponent<engine::ScrollRect>()->horizontalNormalizedPosition, 0.2f, 1e-5f);
}

// Uses only the settings card, without Build(). Quality level and audio pause are global engine
// state, so the test sets them before the card starts and puts them back at the end.
TEST_F(MenuTest, SettingsApplyAtOnceAndAreKeptForTheNextStart) {
    auto* card = world().activeScene().CreateObject("Settings");
    card->SetActive(false);
    auto* s = card->AddComponent<game::SettingController>();
    s->typeGraphics = AddText(card, "Graphics");
    s->typeSound = AddText(card, "Sound");
    s->typeSensitivity = AddText(card, "Aim");
    for (int i = 0; i < 3; ++i) s->btns.emplace_back(AddObject(card, "Q")->AddComponent<engine::Button>());
    s->sound = AddObject(card, "SoundSlider")->AddComponent<engine::Slider>();
    engine::QualitySettings::SetLevel(1);
    engine::AudioListener::pause = false;
    card->SetActive(true);
    Frames(1);
    EXPECT_EQ(s->typeGraphics->text, "Normal");
    // The button of the quality in use is disabled and the others stay enabled, which is how the
    // card marks the choice.
    EXPECT_FALSE(s->btns[1]->interactable);
    EXPECT_TRUE(s->btns[2]->interactable);
    s->ChangeGraphics(2);
    EXPECT_EQ(engine::QualitySettings::level(), 2);
    EXPECT_EQ(s->typeGraphics->text, "High");
    EXPECT_TRUE(s->btns[1]->interactable);
    EXPECT_FALSE(s->btns[2]->interactable);
    // Halfway is the boundary of the sound switch, and it belongs to the off side.
    s->sound->SetValue(0.5f);
    EXPECT_TRUE(engine::AudioListener::pause) << "0.5 counts as off";
    EXPECT_EQ(s->typeSound->text, "No");
    // The next start takes them from the store.
    engine::QualitySettings::SetLevel(1);
    engine::AudioListener::pause = false;
    game::SettingController::ApplySaved();
    EXPECT_EQ(engine::QualitySettings::level(), 2);
    EXPECT_TRUE(engine::AudioListener::pause);
    // These values outlive the fixture's scene, and leaving sound paused would carry over into
    // later tests.
    engine::AudioListener::pause = false;
    engine::QualitySettings::SetLevel(1);
}

}  // namespace

namespace {

// Keyboard and pad: Escape or B closes the top card, then leaves the roster; the arrows and the
// shoulders step the roster while no card covers it.
TEST_F(MenuTest, KeysAndPadCloseCardsAndStepTheRoster) {
    Build();
    Open();
    auto& in = engine::Input::Get();
    // Holds the input for a single frame and lets go afterwards, so it is not still down during
    // the next press. It accepts any callable taking a bool, which lets keys and pad buttons share
    // it.
    auto press = [&](auto set) {
        set(true);
        Frames(1);
        set(false);
    };
    // The key is captured by value because the returned lambda outlives this call's parameter.
    auto key = [&](engine::Key k) { return [&in, k](bool d) { in.SetKey(k, d); }; };
    auto pad = [&](engine::PadButton b) { return [&in, b](bool d) { in.SetPadButton(b, d); }; };
    game->ClickPlay(false);
    ui->ShowPanel(1);
    ui->ShowPanel(3);
    // Opening panel 4 leaves panel 3 open beneath it, which gives two stacked cards to close one
    // by one.
    ui->ShowPanel(4);
    press(key(engine::Key::Right));
    EXPECT_EQ(data->curPlayer, 0) << "a card covers the roster";
    press(key(engine::Key::Escape));
    EXPECT_FALSE(ui->panel[4]->activeSelf());
    EXPECT_TRUE(ui->panel[3]->activeSelf()) << "one card at a time, the top one first";
    press(pad(engine::PadButton::B));
    EXPECT_FALSE(ui->panel[3]->activeSelf());
    press(key(engine::Key::Right));
    EXPECT_EQ(data->curPlayer, 1);
    // From 1 the shoulder steps back to 0, and the left arrow then wraps to 7, the last of eight
    // models.
    press(pad(engine::PadButton::LeftShoulder));
    press(key(engine::Key::Left));
    EXPECT_EQ(data->curPlayer, 7);
    // The half second leaves room for the frame inside press(): the countdown may lose that slice
    // and still be saved as 33.
    data->timeReward = 33.5f;
    press(key(engine::Key::Escape));  // the roster's back: saves and reloads the menu
    EXPECT_EQ(engine::Prefs::GetInt(StringData::KEY_COUNTDOWN_REMAIN), 33);
    EXPECT_EQ(world().activeScene().buildIndex(), 0);
}

}  // namespace
