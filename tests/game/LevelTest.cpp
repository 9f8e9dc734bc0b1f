/*
 * Plays levels built from small specs and checks missions, countdown, combo scoring, spells, army
 * waves, end screens and what is written to the preferences. StartLevel creates the data manager,
 * then the level, runs one frame and normally closes the briefing. The tests then feed in events
 * with Scored and Destroyed, move time on with RunSeconds, and read the results from hud, map,
 * score and Prefs. Many of them set totalScore or a stored preference directly, so that a payout
 * can be told from what was there before. The last test uses no fixture: it opens its own session
 * and checks how often an ad is shown.
 */
#include "GameFixture.hpp"
#include "game/core/StringData.hpp"
#include "tests/game/ContentSession.hpp"

namespace {

using game::Mission;
using game::TypeMission;
using game::UIMapManager;
using gametest::LevelSpec;

class LevelTest : public gametest::GameFixture {
protected:
    // A city level started and its briefing closed, as a player would.
    void StartLevel(const LevelSpec& plan, bool closeBriefing = true) {
        // The data manager is made before the level, and the frame comes last because the dinosaur
        // and the briefing exist only once it has run. Tests that need custom data in place before
        // the level is built make these calls themselves instead.
        data = MakeDataManager();
        MakeLevel(plan);
        Frames(1);  // first frame: dinosaur, briefing, countdown
        // The argument 1 closes the briefing, while the tests pass 0 to return from the pause
        // panel. Without this call the map stays paused and the countdown does not move.
        if (closeBriefing) hud->BackToGame(1);
    }
    float Exp() { return engine::Prefs::GetFloat(game::StringData::KEY_EXP); }
    // Counts the direct children of spells that are switched on. Inactive children are left out,
    // so a rise in this number means a drop has happened.
    int ActiveSpells() {
        int n = 0;
        for (int i = 0; i < spells->childCount(); ++i) n += spells->GetChild(i)->activeSelf() ? 1 : 0;
        return n;
    }
    // Not owned here, and null until StartLevel or the test itself assigns it.
    game::DataManager* data = nullptr;
};

TEST_F(LevelTest, StartCreatesTheDinosaurAndShowsTheBriefing) {
    StartLevel({.buildIndex = 2, .missions = {{TypeMission::Car, 10}, {TypeMission::Building, 3}}}, false);
    EXPECT_EQ(map->level, 2);
    ASSERT_NE(game::PlayerController::Get(), nullptr);
    EXPECT_TRUE(map->isPause);
    EXPECT_TRUE(hud->panelMission->activeSelf());
    EXPECT_EQ(hud->listMission[0]->text, "Destroy Car: 0/10");
    EXPECT_EQ(hud->listMission[1]->text, "Destroy Building: 0/3");
    EXPECT_EQ(hud->textMission[0]->text, "Car: 0/10");
    // Slot gives the index of a kind in the level's mission list, here 0 for Car and 1 for
    // Building, and -1 for a kind the level does not ask for.
    EXPECT_EQ(map->Slot(game::TypeMission::Car), 0);
    EXPECT_EQ(map->Slot(game::TypeMission::Building), 1);
    EXPECT_EQ(map->Slot(game::TypeMission::Tank), -1);
    RunSeconds(0.25f);
    EXPECT_FLOAT_EQ(hud->Hp->maxValue, 100.0f);
    hud->BackToGame(1);
    EXPECT_FALSE(map->isPause);
    EXPECT_FALSE(hud->panelMission->activeSelf());
}

TEST_F(LevelTest, MissionTextsForEveryKind) {
    // The fifth mission has a kind with no text of its own, the value 9. It must give empty lines
    // on both the HUD and the briefing and leave the other four lines as they are.
    StartLevel({.missions = {{TypeMission::People, 5},
                             {TypeMission::Soldier, 6},
                             {TypeMission::Tank, 2},
                             {TypeMission::ArmyCar, 3},
                             {static_cast<TypeMission>(9), 4}}},
               false);
    const char* hudTexts[] = {"People: 0/5", "Soldier: 0/6", "Tank: 0/2", "Army Car: 0/3", ""};
    const char* panelTexts[] = {"Kill People: 0/5", "Kill Soldier: 0/6", "Destroy Tank: 0/2", "Destroy Army Car: 0/3",
                                ""};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hud->textMission[static_cast<size_t>(i)]->text, hudTexts[i]) << i;
        EXPECT_EQ(hud->listMission[static_cast<size_t>(i)]->text, panelTexts[i]) << i;
    }
}

// Every mission kind the game has, played as a level's only mission: its name in scene files, its
// briefing and HUD lines, its counter and its win. A kind added to the game without a row here fails.
TEST_F(LevelTest, EveryMissionKindIsBriefedCountedAndWon) {
    struct Case {
        TypeMission kind;
        const char* name;
        const char* hudLine;
        const char* panelLine;
    };
    const Case cases[] = {
        {TypeMission::Car, "Car", "Car: 2/2", "Destroy Car: 0/2"},
        {TypeMission::People, "People", "People: 2/2", "Kill People: 0/2"},
        {TypeMission::Soldier, "Soldier", "Soldier: 2/2", "Kill Soldier: 0/2"},
        {TypeMission::Tank, "Tank", "Tank: 2/2", "Destroy Tank: 0/2"},
        {TypeMission::Building, "Building", "Building: 2/2", "Destroy Building: 0/2"},
        {TypeMission::ArmyCar, "ArmyCar", "Army Car: 2/2", "Destroy Army Car: 0/2"},
    };
    // Ties the table to the game's own count of kinds, so the loop below cannot pass while leaving
    // a new kind untested.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(game::MISSION_KIND_COUNT)) << "a mission kind has no case";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp before the body and runs TearDown after it, so each
        // pass here is an extra round on top of those. The fixture must therefore allow SetUp on a
        // fixture that is already set up, and TearDown twice in a row.
        SetUp();
        const auto kind = static_cast<size_t>(c.kind);
        EXPECT_STREQ(engine::EnumNames<TypeMission>::names[kind], c.name);
        StartLevel({.seconds = 100, .missions = {{c.kind, 2}}}, false);
        EXPECT_EQ(hud->listMission[0]->text, c.panelLine);
        EXPECT_EQ(map->Slot(c.kind), 0);
        hud->BackToGame(1);
        Destroyed(c.kind);
        // The target is 2, so the first one destroyed must leave the level running and only the
        // second may win it.
        EXPECT_EQ(hud->outcome, UIMapManager::Outcome::Running);
        Destroyed(c.kind);
        EXPECT_EQ(hud->textMission[0]->text, c.hudLine);
        EXPECT_EQ(map->Destroyed(c.kind), 2);
        EXPECT_EQ(hud->outcome, UIMapManager::Outcome::Win);
        // Checks that the two events went to this kind's counter alone. A kind counted under
        // another's index would show up here.
        for (const Case& other : cases) {
            if (other.kind != c.kind) {
                EXPECT_EQ(map->Destroyed(other.kind), 0) << other.name;
            }
        }
        TearDown();
    }
}

TEST_F(LevelTest, CountdownShowsEachSecondAndEndsOneSecondAfterZero) {
    // A level of 3 seconds lasts 4 once the briefing is closed: the label goes 0:03, 0:02, 0:01,
    // 0:00, and the loss comes on the step after zero. Other tests rely on that last second to act
    // while 0:00 is shown.
    StartLevel({.seconds = 3, .missions = {{TypeMission::Car, 1}}});
    EXPECT_EQ(hud->time->text, "0:03") << "the first step ran while the briefing held the countdown";
    RunSeconds(1.0f);
    EXPECT_EQ(hud->time->text, "0:02");
    RunSeconds(1.0f);
    EXPECT_EQ(hud->time->text, "0:01");
    RunSeconds(1.0f);
    EXPECT_EQ(hud->time->text, "0:00");
    EXPECT_EQ(hud->outcome, UIMapManager::Outcome::Running);
    RunSeconds(1.0f);
    EXPECT_EQ(hud->outcome, UIMapManager::Outcome::Loss);
    EXPECT_EQ(hud->titleTable->text, "Time is over");
}

TEST_F(LevelTest, CountdownLabelFormat) {
    // 125 seconds are 2 minutes and 5 seconds, and the seconds are padded to two digits, hence
    // 2:05 and not 2:5.
    StartLevel({.seconds = 125});
    EXPECT_EQ(hud->time->text, "2:05");
    // Overwrites the running countdown. The next step takes it from 10 to 9 and redraws the label
    // from the new value, which also covers padding with zero minutes.
    map->secondPerMap = 10;
    RunSeconds(1.0f);
    EXPECT_EQ(hud->time->text, "0:09");
}

TEST_F(LevelTest, BriefingHoldsTheCountdownButSpellsAndTimedRewardGoOn) {
    // The level starts at 60, which is also a listed spell second. As the held countdown never
    // leaves 60, every step matches again and drops more; the 40 children leave room for the count
    // to keep growing.
    StartLevel({.seconds = 60, .missions = {{TypeMission::Car, 1}}, .spells = {60, 30}, .spellChildren = 40}, false);
    // The briefing holds the countdown at a spell second: four spells at the first step already.
    EXPECT_EQ(hud->time->text, "1:00");
    const int first = ActiveSpells();
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 4);
    // Read after the first frame, so that the three seconds below are the only time in the
    // difference. The reward timer must lose all three although the map is paused.
    const float reward = data->timeReward;
    RunSeconds(3.0f);
    EXPECT_EQ(map->secondPerMap, 60) << "paused";
    EXPECT_GT(ActiveSpells(), first) << "four more drawn every second while held at a spell second";
    EXPECT_FLOAT_EQ(data->timeReward, reward - 3.0f);
}

TEST_F(LevelTest, SpellsDropAtListedSeconds) {
    // The start value 31 is not listed, so nothing drops at first. One second later the countdown
    // reads 30 and drops once; at 29 the count must stay as it was.
    StartLevel({.seconds = 31, .missions = {{TypeMission::Car, 1}}, .spells = {30}});
    EXPECT_EQ(ActiveSpells(), 0);
    RunSeconds(1.0f);
    EXPECT_EQ(hud->time->text, "0:30");
    const int dropped = ActiveSpells();
    EXPECT_GE(dropped, 1);
    RunSeconds(1.0f);
    EXPECT_EQ(ActiveSpells(), dropped);
}

TEST_F(LevelTest, HitsWithinTwoSecondsFormOneCombo) {
    // The target of 10 is never neared, so no win can bank the combo early. The same spare mission
    // serves the other scoring tests.
    StartLevel({.seconds = 100, .missions = {{TypeMission::Car, 10}}});
    Scored(5);
    // Two gaps of 1.5 seconds add up to 3, more than the two-second window, so the combo survives
    // only because each hit starts the window again.
    RunSeconds(1.5f);
    Scored(5);
    RunSeconds(1.5f);
    Scored(10);
    // Three hits worth 5 + 5 + 10 = 20 points show as 3x20. When the combo closes it banks hits
    // times points, 3 * 20 = 60.
    EXPECT_EQ(hud->score->text, "3x20");
    EXPECT_TRUE(hud->score->gameObject()->activeSelf());
    // The checks stand on both sides of the limit: 1.9 seconds after the last hit nothing is
    // banked, and at 2.1 seconds the total is 60 and both the points and the hit count are back to
    // zero.
    RunSeconds(1.9f);
    EXPECT_EQ(score->totalScore, 0) << "still open";
    RunSeconds(0.2f);
    EXPECT_EQ(score->totalScore, 60);
    EXPECT_EQ(score->curScore, 0);
    EXPECT_EQ(hud->countObiects, 0);
    const auto& triggers = hud->score->gameObject()->GetComponent<engine::Animator>()->triggerHistory();
    EXPECT_EQ(triggers.size(), 1u);
    // The bank reaches totalScore first; the total's label and the hiding of the combo text are
    // checked a little later, when both must be done.
    RunSeconds(0.6f);
    EXPECT_EQ(hud->totalScore->text, "60");
    EXPECT_FALSE(hud->score->gameObject()->activeSelf());
}

TEST_F(LevelTest, ComboIsFrozenWhilePausedAndNotSettledAfterTheEnd) {
    StartLevel({.seconds = 100, .missions = {{TypeMission::Car, 10}}});
    Scored(5);
    hud->OpenPausePanel();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const int shown = map->secondPerMap;
    RunSeconds(5.0f);
    EXPECT_EQ(score->totalScore, 0) << "game time stands still, so the combo stays open";
    EXPECT_EQ(map->secondPerMap, shown);
    hud->BackToGame(0);
    // Only game time counts against the combo. The five seconds spent paused used up none of its
    // two, so it closes after 2.1 seconds of play and banks 1 * 5.
    RunSeconds(2.1f);
    EXPECT_EQ(score->totalScore, 5);

    hud->GameOver();
    Scored(7);
    RunSeconds(3.0f);
    EXPECT_EQ(score->curScore, 7) << "counted into the combo but never banked";
    EXPECT_EQ(score->totalScore, 5);
}

TEST_F(LevelTest, MissionTurnsGreenAtItsTargetAndNotAfter) {
    // The second mission is there to keep the level open: with one of two complete there is no
    // win, and the Car line can be watched past its target.
    StartLevel({.seconds = 100, .missions = {{TypeMission::Car, 10}, {TypeMission::People, 50}}});
    for (int i = 0; i < 9; ++i) Destroyed(TypeMission::Car);
    EXPECT_EQ(hud->textMission[0]->text, "Car: 9/10");
    EXPECT_NE(hud->textMission[0]->color, engine::Color::Green());
    Destroyed(TypeMission::Car);
    EXPECT_EQ(hud->textMission[0]->text, "Car: 10/10");
    EXPECT_EQ(hud->textMission[0]->color, engine::Color::Green());
    EXPECT_EQ(hud->missionComplete, 1);
    // An eleventh car must not change the line or raise missionComplete again. If it did, the
    // extra count could stand in for the unfinished People mission and win the level.
    Destroyed(TypeMission::Car);
    EXPECT_EQ(hud->textMission[0]->text, "Car: 10/10");
    EXPECT_EQ(hud->missionComplete, 1);
    Destroyed(TypeMission::Tank);  // not a mission of this level
    // The map counts what is destroyed even when no mission asks for it.
    EXPECT_EQ(map->Destroyed(game::TypeMission::Tank), 1);
}

TEST_F(LevelTest, LastMissionWinsAtOnceAndTheCountdownStays) {
    StartLevel({.buildIndex = 3, .seconds = 100, .missions = {{TypeMission::Car, 2}, {TypeMission::Building, 1}}});
    // One hit of 40 is still an open combo when the last mission is met. The win has to bank it,
    // as 1 * 40, before it writes the panel.
    Scored(40);
    Destroyed(TypeMission::Car);
    Destroyed(TypeMission::Car);
    Destroyed(TypeMission::Building);
    EXPECT_EQ(hud->outcome, UIMapManager::Outcome::Win);
    EXPECT_TRUE(map->isPause);
    EXPECT_TRUE(map->isGameOver);
    EXPECT_EQ(hud->titleTable->text, "You win");
    EXPECT_EQ(hud->scoreFinal->text, "40") << "the panel shows the total with the open combo banked";
    EXPECT_EQ(score->totalScore, 40);
    // Winning level 3 stores 4, its build index plus one, on the win itself and before any button
    // is pressed.
    EXPECT_EQ(engine::Prefs::GetInt("level_unlock"), 4);
    EXPECT_FLOAT_EQ(Exp(), 0.0f) << "a mission win credits on the next-level button";
    const int left = map->secondPerMap;
    // Time is not stopped on the spot but within about a second of the win. The three seconds
    // after that show that the countdown does not move again.
    RunSeconds(1.1f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    RunSeconds(3.0f);
    EXPECT_EQ(map->secondPerMap, left);
    // Layout of a city win: next at anchor 1, menu at anchor 2, back and retry hidden.
    EXPECT_TRUE(hud->btnNextLv->activeSelf());
    EXPECT_EQ(hud->btnNextLv->transform().localPosition(), hud->positions[1]->transform().localPosition());
    EXPECT_EQ(hud->btnMenu->transform().localPosition(), hud->positions[2]->transform().localPosition());
    EXPECT_FALSE(hud->btnBack->activeSelf());
    EXPECT_FALSE(hud->btnRetry->activeSelf());
}

// The win panel shows the score that is credited and saved: the open combo is banked before the text.
TEST_F(LevelTest, WinScreenShowsTheScoreThatIsCreditedAndSaved) {
    StartLevel({.seconds = 100, .missions = {{TypeMission::Car, 1}}});
    score->totalScore = 500;
    Scored(10);
    Scored(20);  // 2 hits, 30 points
    Destroyed(TypeMission::Car);
    // The open combo of 2 hits and 30 points is worth 60, and 500 + 60 = 560. The same number must
    // then turn up in the experience and in the level's best score.
    EXPECT_EQ(hud->scoreFinal->text, "560");
    EXPECT_EQ(hud->totalScore->text, "560");
    map->NextLv();
    EXPECT_FLOAT_EQ(Exp(), 560.0f);
    EXPECT_EQ(data->BestScore(1), 560);
}

// A won level pays out however it is left: the next-level button, the menu button, or closing the game
// on the win screen; once, and pressing on afterwards adds nothing.
TEST_F(LevelTest, AWinIsCreditedOnceWhicheverWayTheLevelIsLeft) {
    enum class Way { Next, Menu, Quit };
    for (const Way way : {Way::Next, Way::Menu, Way::Quit}) {
        SCOPED_TRACE(static_cast<int>(way));
        SetUp();
        // Starting from 100 shows that the payout is added and not written over: 100 + 700 = 800.
        engine::Prefs::SetFloat("key_exp", 100.0f);
        StartLevel({.buildIndex = 2, .seconds = 100, .missions = {{TypeMission::Car, 1}}});
        score->totalScore = 700;
        Destroyed(TypeMission::Car);
        ASSERT_EQ(hud->outcome, UIMapManager::Outcome::Win);
        // The win alone pays nothing while the countdown still has time left; the way out of the
        // level does.
        EXPECT_FLOAT_EQ(Exp(), 100.0f);
        if (way == Way::Next) map->NextLv();
        if (way == Way::Menu) map->BackToMenu();
        if (way == Way::Quit) world().NotifyQuit();
        EXPECT_FLOAT_EQ(Exp(), 800.0f);
        EXPECT_EQ(data->BestScore(2), 700);
        if (way != Way::Next) {
            EXPECT_NE(engine::Prefs::GetString("High_score").find(R"({"mapID":2,"score":700})"), std::string::npos);
        }
        if (way == Way::Quit) {
            world().NotifyQuit();  // a second notice pays nothing
            EXPECT_FLOAT_EQ(Exp(), 800.0f);
        }
    }
}

// The last mission met in the countdown's final second (0:00 shown): the win credits at once, as the
// countdown has run out, and the next-level button does not credit it again.
TEST_F(LevelTest, ALastMissionAtZeroSecondsAndNextCreditOnce) {
    StartLevel({.buildIndex = 2, .seconds = 2, .missions = {{TypeMission::Car, 1}}});
    // Two seconds bring the countdown to 0, and the extra 0.05 makes sure that step has run. The
    // loss would come at three seconds, so the mission must be met in between.
    RunSeconds(2.05f);
    ASSERT_EQ(map->secondPerMap, 0);
    ASSERT_EQ(hud->time->text, "0:00");
    ASSERT_EQ(hud->outcome, UIMapManager::Outcome::Running);
    score->totalScore = 300;
    Destroyed(TypeMission::Car);
    ASSERT_EQ(hud->outcome, UIMapManager::Outcome::Win);
    EXPECT_FLOAT_EQ(Exp(), 300.0f);
    map->NextLv();
    EXPECT_FLOAT_EQ(Exp(), 300.0f);
}

// A won play pays out once over any two ways out of it: the win screen at the countdown's end pays at
// once, and the buttons and closing the game pay what is not paid yet.
TEST_F(LevelTest, TwoWaysOutOfOneWinPayItsExperienceOnce) {
    enum class Way { Next, Menu, Quit };
    struct Case {
        bool winAtZeroSeconds;
        std::vector<Way> ways;
    };
    // The first three cases win with time left, so the first way out pays. The last three win at
    // 0:00, where the win has already paid and every way out must add nothing.
    const Case cases[] = {
        {false, {Way::Next, Way::Quit}},
        {false, {Way::Menu, Way::Quit}},
        {false, {Way::Menu, Way::Next}},
        {true, {Way::Menu}},
        {true, {Way::Quit}},
        {true, {Way::Next, Way::Quit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "at zero " << c.winAtZeroSeconds << ", first way " << static_cast<int>(c.ways[0]));
        SetUp();
        StartLevel({.buildIndex = 2, .seconds = c.winAtZeroSeconds ? 2 : 100, .missions = {{TypeMission::Car, 1}}});
        if (c.winAtZeroSeconds) RunSeconds(2.05f);
        score->totalScore = 400;
        Destroyed(TypeMission::Car);
        ASSERT_EQ(hud->outcome, UIMapManager::Outcome::Win);
        for (const Way way : c.ways) {
            if (way == Way::Next) map->NextLv();
            if (way == Way::Menu) map->BackToMenu();
            if (way == Way::Quit) world().NotifyQuit();
            // Checked after each way out, not just at the end, so it shows both that the first one
            // leaves the full 400 and that the second leaves it unchanged.
            EXPECT_FLOAT_EQ(Exp(), 400.0f);
        }
        TearDown();
    }
}

// The dinosaur killed just before its last mission: the win stands when its death would open the
// game-over screen two seconds later.
TEST_F(LevelTest, AWinBeforeTheDinosaursDelayedDeathStaysAWin) {
    StartLevel({.seconds = 100, .missions = {{TypeMission::Car, 1}}});
    RunSeconds(0.3f);
    auto* dino = game::PlayerController::Get();
    ASSERT_NE(dino, nullptr);
    score->totalScore = 200;
    dino->GetHit(dino->health);
    ASSERT_TRUE(dino->isDead);
    RunSeconds(1.5f);  // time stops a second after the win: the death's two seconds end before that
    Destroyed(TypeMission::Car);
    ASSERT_EQ(hud->outcome, UIMapManager::Outcome::Win);
    // By now the two seconds since the death have passed, so its game-over call has had its chance
    // to replace the win.
    RunSeconds(1.2f);
    EXPECT_EQ(hud->outcome, UIMapManager::Outcome::Win);
    EXPECT_EQ(hud->titleTable->text, "You win");
    EXPECT_FLOAT_EQ(Exp(), 0.0f) << "the game-over credit does not come";
    map->NextLv();
    EXPECT_FLOAT_EQ(Exp(), 200.0f);
}

// A win never lowers the count of unlocked levels: neither the win screen nor the next-level button.
TEST_F(LevelTest, TheUnlockedLevelCountIsNeverLowered) {
    engine::Prefs::SetInt("level_unlock", 5);
    // Winning level 2 would store 3, which is below the 5 already there, so the higher value has
    // to stay.
    StartLevel({.buildIndex = 2, .seconds = 100, .missions = {{TypeMission::Car, 1}}});
    Destroyed(TypeMission::Car);
    EXPECT_EQ(engine::Prefs::GetInt("level_unlock"), 5);
    map->NextLv();
    EXPECT_EQ(engine::Prefs::GetInt("level_unlock"), 5);
}

TEST_F(LevelTest, TwoMissionsOfOneKindCannotBothBeWon) {
    StartLevel({.seconds = 2, .missions = {{TypeMission::Car, 1}, {TypeMission::Car, 1}}});
    // A kind leads to one slot, and the later entry takes it. The destroyed car fills slot 1 only,
    // slot 0 stays open, one of two missions is complete, and the two-second level runs out to a
    // loss.
    EXPECT_EQ(map->Slot(game::TypeMission::Car), 1);
    Destroyed(TypeMission::Car);
    EXPECT_EQ(hud->missionComplete, 1);
    RunSeconds(3.0f);
    EXPECT_EQ(hud->outcome, UIMapManager::Outcome::Loss);
}

TEST_F(LevelTest, GameOverCreditsExperienceOnceAndStopsTime) {
    engine::Prefs::SetFloat("key_exp", 100.0f);
    StartLevel({.buildIndex = 2, .seconds = 2, .missions = {{TypeMission::Car, 5}}});
    // The list is indexed from zero and levels from one, so entry 1 holds the best score of level
    // 2.
    data->listHighScore.highScores[1].score = 900;
    score->totalScore = 300;
    RunSeconds(2.0f);
    // Scored at 0:00 with one second left, less than the combo's two, so the loss has to bank it:
    // 300 + 10 = 310, and 100 + 310 = 410 experience. The stored best of 900 is higher and stays
    // on the panel.
    Scored(10);  // combo still open when the countdown runs out
    RunSeconds(1.05f);
    ASSERT_EQ(hud->outcome, UIMapManager::Outcome::Loss);
    EXPECT_EQ(hud->scoreFinal->text, "310") << "the score that is credited";
    EXPECT_EQ(hud->highScore->text, "High Score: 900");
    EXPECT_EQ(score->totalScore, 310);
    EXPECT_FLOAT_EQ(Exp(), 410.0f);
    // Game-over layout: retry at anchor 1, menu at anchor 2.
    EXPECT_TRUE(hud->btnRetry->activeSelf());
    EXPECT_EQ(hud->btnRetry->transform().localPosition(), hud->positions[1]->transform().localPosition());
    EXPECT_FALSE(hud->btnNextLv->activeSelf());
    EXPECT_FALSE(hud->btnSetting->activeSelf());
    RunSeconds(1.1f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    // The dinosaur's death after the countdown already ended changes nothing.
    hud->GameOver();
    // Neither call may act on a level that has ended: a second payout would show in the
    // experience, and a late win would show in the outcome.
    hud->NextLv();
    EXPECT_FLOAT_EQ(Exp(), 410.0f);
    EXPECT_EQ(hud->outcome, UIMapManager::Outcome::Loss);
}

TEST_F(LevelTest, DinosaurDeathOpensTheGameOverScreenTwoSecondsLater) {
    StartLevel({.seconds = 100, .missions = {{TypeMission::Car, 5}}});
    RunSeconds(0.3f);
    auto* dino = game::PlayerController::Get();
    ASSERT_NE(dino, nullptr);
    dino->GetHit(60.0f);
    EXPECT_FLOAT_EQ(hud->Hp->value(), 40.0f);
    dino->GetHit(40.0f);  // exactly 0 is dead
    EXPECT_TRUE(dino->isDead);
    dino->GetHit(10.0f);
    // Health ends at exactly 0 after 100 - 60 - 40, and the further hit of 10 must not take it to
    // -10.
    EXPECT_FLOAT_EQ(dino->health, 0.0f) << "hits after death are dropped";
    RunSeconds(1.9f);
    EXPECT_EQ(hud->outcome, UIMapManager::Outcome::Running);
    RunSeconds(0.2f);
    EXPECT_EQ(hud->outcome, UIMapManager::Outcome::Loss);
    // Death and the end of the countdown share one screen and one title.
    EXPECT_EQ(hud->titleTable->text, "Time is over");
}

TEST_F(LevelTest, SandboxRunsItsTimeAndWinsAtTheEndWithExperience) {
    data = MakeDataManager();
    // The custom flag and its values must be set before MakeLevel, which is why StartLevel is not
    // used here. The Time entry of 3 then wins over the 999 seconds of the level itself.
    data->isCustomMap = true;
    data->listVariableCustomMap = std::map<std::string, int>{{"Time", 3}, {"People", 10}};
    MakeLevel({.buildIndex = 6, .seconds = 999});
    Frames(1);
    EXPECT_TRUE(map->isCustomMap);
    EXPECT_FALSE(map->isPause) << "the sandbox starts at once";
    score->totalScore = 250;
    // There is no briefing to hold the first step, so the sandbox ends just after three seconds,
    // where a city level of the same length takes four.
    RunSeconds(3.05f);
    ASSERT_EQ(hud->outcome, UIMapManager::Outcome::Win);
    EXPECT_FLOAT_EQ(Exp(), 250.0f);
    EXPECT_EQ(engine::Prefs::GetInt("level_unlock"), 0) << "the sandbox unlocks nothing";
    EXPECT_TRUE(hud->btnRetry->activeSelf());
    EXPECT_TRUE(hud->btnMenu->activeSelf());
    EXPECT_FALSE(hud->btnBack->activeSelf());
}

TEST_F(LevelTest, NextLevelCreditsRecordsUnlocksAndLoads) {
    engine::Prefs::SetInt("level_unlock", 2);
    StartLevel({.buildIndex = 3, .seconds = 100, .missions = {{TypeMission::Car, 1}}});
    score->totalScore = 1200;
    // Entry 2 belongs to level 3. The 1200 scored now beats the 800 stored, so the best must be
    // replaced.
    data->listHighScore.highScores[2].score = 800;
    Destroyed(TypeMission::Car);
    EXPECT_EQ(engine::Prefs::GetInt("level_unlock"), 4);
    map->NextLv();
    EXPECT_FLOAT_EQ(Exp(), 1200.0f);
    EXPECT_EQ(data->BestScore(3), 1200);
    EXPECT_EQ(score->totalScore, 0) << "reset for the next play";
    // The next scene is active only after another frame, so the score and preferences are checked
    // before it and the scene and controller after it.
    Frames(1);
    EXPECT_EQ(world().activeScene().buildIndex(), 4);
    EXPECT_EQ(game::MapController::Get(), nullptr) << "the old level's controller is gone with its scene";
}

TEST_F(LevelTest, LastCityLevelShowsTheNoticeInsteadOfLoadingTheSandbox) {
    // Build index 5 is the last city level and 6 is the sandbox, so loading the next index would
    // be wrong here; the scene stays and the notice opens.
    StartLevel({.buildIndex = 5, .seconds = 100, .missions = {{TypeMission::Car, 1}}});
    EXPECT_FALSE(hud->notiTable->activeSelf());
    Destroyed(TypeMission::Car);
    map->NextLv();
    Frames(1);
    EXPECT_TRUE(hud->notiTable->activeSelf());
    EXPECT_EQ(world().activeScene().buildIndex(), 5);
}

TEST_F(LevelTest, RetryAndMenuCreditNothingButKeepTheBestWhilePlaying) {
    const struct {
        bool menu;
        int scene;
    } cases[] = {{false, 2}, {true, 0}};
    for (const auto& c : cases) {
        SetUp();
        StartLevel({.buildIndex = 2, .seconds = 100, .missions = {{TypeMission::Car, 5}}});
        score->totalScore = 700;
        if (c.menu) {
            hud->OpenPausePanel();
            map->BackToMenu();
            // The pause panel stopped time, and the menu would stand still if leaving did not set
            // the scale back to 1.
            EXPECT_EQ(engine::Time::timeScale(), 1.0f);
            EXPECT_NE(engine::Prefs::GetString("High_score").find(R"({"mapID":2,"score":700})"), std::string::npos)
                << "the menu button saves the list";
        } else {
            map->Retry();
        }
        Frames(1);
        EXPECT_EQ(world().activeScene().buildIndex(), c.scene) << c.menu;
        // The level was not won, so no experience is paid, but the 700 points still count as the
        // level's best.
        EXPECT_FLOAT_EQ(Exp(), 0.0f) << c.menu;
        EXPECT_EQ(data->BestScore(2), 700) << c.menu;
    }
}

TEST_F(LevelTest, PauseLayoutAndStoredBest) {
    StartLevel({.buildIndex = 1, .seconds = 100, .missions = {{TypeMission::Car, 5}}});
    data->listHighScore.highScores[0].score = 321;
    score->totalScore = 50;
    hud->OpenPausePanel();
    EXPECT_EQ(hud->titleTable->text, "Paused");
    EXPECT_EQ(hud->scoreFinal->text, "50");
    EXPECT_EQ(hud->highScore->text, "High Score: 321");
    EXPECT_FALSE(hud->mainGame->activeSelf());
    EXPECT_EQ(hud->btnBack->transform().localPosition(), hud->positions[0]->transform().localPosition());
    EXPECT_EQ(hud->btnSetting->transform().localPosition(), hud->positions[1]->transform().localPosition());
    EXPECT_EQ(hud->btnMenu->transform().localPosition(), hud->positions[2]->transform().localPosition());
    EXPECT_FALSE(hud->btnRetry->activeSelf());
    hud->OpenSettingPanel();
    EXPECT_TRUE(hud->settingTable->activeSelf());
    hud->CloseSettingPanel();
    EXPECT_FALSE(hud->settingTable->activeSelf());
}

TEST_F(LevelTest, WaveThresholdsStartTogetherWhenJumped) {
    StartLevel({.seconds = 100, .missions = {{TypeMission::Car, 5}}, .army = {1000, 3000, 5000}});
    score->totalScore = 900;
    // 900 is below the first threshold of 1000, so no wave may start.
    RunSeconds(1.0f);
    EXPECT_FALSE(map->first);
    // The jump from 900 to 3100 passes 1000 and 3000 between two checks. Both waves must start,
    // while the one at 5000 waits.
    score->totalScore = 3100;
    RunSeconds(1.0f);
    EXPECT_TRUE(map->first);
    EXPECT_TRUE(map->second);
    EXPECT_FALSE(map->third);
    EXPECT_TRUE(hud->warningTable->activeSelf());
    RunSeconds(4.1f);
    EXPECT_FALSE(hud->warningTable->activeSelf());
    map->ResetData();
    EXPECT_FALSE(map->first || map->second || map->third);
}

TEST(AdsManager, InterstitialOnEverySecondCall) {
    struct Counting final : game::AdNetwork {
        int shown = 0;
        // Reports an ad as ready each time, so only the manager's own count of calls decides
        // whether one is shown.
        bool IsInterstitialLoaded() const override { return true; }
        void ShowInterstitial() override { ++shown; }
    };
    game::SessionSetup setup = gametest::ContentSetup(1);
    setup.content = false;
    const auto session = gametest::OpenContent(std::move(setup));
    ASSERT_NE(session, nullptr);
    auto* go = engine::World::Get().activeScene().CreateObject("Ads");
    auto* ads = go->AddComponent<game::AdsManager>();
    auto net = std::make_unique<Counting>();
    // The pointer is taken before ownership moves to the manager, because net is null afterwards.
    // It may be used only as long as the manager keeps the network.
    Counting* counter = net.get();
    ads->SetNetwork(std::move(net));
    // The running total of ads after each call: calls 2, 4 and 6 show one, and the odd calls leave
    // the total as it was.
    const int expected[] = {0, 1, 1, 2, 2, 3};
    for (int call = 0; call < 6; ++call) {
        ads->ShowInterstitial();
        EXPECT_EQ(counter->shown, expected[call]) << "after call " << call + 1;
    }
}

}  // namespace
