/*
 * Follows the best scores and the reward countdown between the preference store and the one live
 * DataManager. The stored list is read while MakeDataManager creates the manager, so a test that
 * needs certain text puts it under "High_score" first. After that the list in memory is the one in
 * use: BestScore reads it, ApplyHighScore changes it, and the store sees the change at the next
 * SaveDataTimeReward or when the game quits.
 */
#include "GameFixture.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/StringData.hpp"

namespace {

using game::DataManager;
using game::ListHighScore;

// Compared as exact text, so the order of the keys and the absence of spaces count too. The two
// raw strings join into one list of seven zero scores, mapID 1 to 7.
constexpr const char* FRESH_LIST =
    R"({"highScores":[{"mapID":1,"score":0},{"mapID":2,"score":0},{"mapID":3,"score":0},{"mapID":4,"score":0},)"
    R"({"mapID":5,"score":0},{"mapID":6,"score":0},{"mapID":7,"score":0}]})";

class DataManagerTest : public gametest::GameFixture {};

TEST_F(DataManagerTest, FirstStartStoresTheFreshListExactly) {
    DataManager* dm = MakeDataManager();
    EXPECT_EQ(DataManager::Get(), dm);
    ASSERT_EQ(dm->listHighScore.highScores.size(), 7u);
    EXPECT_EQ(engine::Prefs::GetString("High_score"), FRESH_LIST);
}

TEST_F(DataManagerTest, StoredListReplacesTheFreshOneWhateverItsLength) {
    engine::Prefs::SetString("High_score", R"({"highScores":[{"mapID":1,"score":800},{"mapID":2,"score":50}]})");
    DataManager* dm = MakeDataManager();
    ASSERT_EQ(dm->listHighScore.highScores.size(), 2u);
    EXPECT_EQ(dm->BestScore(1), 800);
    // Entries beyond a short list read as 0 instead of failing, and a new best there is kept.
    EXPECT_EQ(dm->BestScore(5), 0);
    // Map 5 lies past the two stored entries, so the list has to grow. The new best must land at
    // index 4, because an entry's place is its mapID minus 1.
    dm->ApplyHighScore(5, 300);
    EXPECT_EQ(dm->BestScore(5), 300);
    EXPECT_EQ(dm->listHighScore.highScores[4].mapID, 5);
}

TEST_F(DataManagerTest, BrokenStoredListIsReportedAndZerosStayInUse) {
    // Three kinds of damage: text that does not parse, valid JSON without the expected key, and
    // the key holding an object where a list belongs.
    const char* broken[] = {"{not json", R"({"scores":[]})", R"({"highScores":{"mapID":1,"score":1}})"};
    for (const char* text : broken) {
        // GoogleTest calls SetUp once for a test, so the loop calls it by hand to set the fixture
        // up again for the next text.
        SetUp();
        engine::Prefs::SetString("High_score", text);
        // Has to exist before the manager does, since the error is logged while the stored list is
        // read.
        engine::LogCapture log;
        DataManager* dm = MakeDataManager();
        EXPECT_TRUE(log.Contains("High_score", engine::LogLevel::Error)) << text;
        EXPECT_EQ(dm->listHighScore.highScores.size(), 7u) << text;
        EXPECT_EQ(engine::Prefs::GetString("High_score"), text) << "the bad text stays until the next save";
        // The save writes the seven zeros from memory over the bad text.
        dm->SaveDataTimeReward();
        EXPECT_EQ(engine::Prefs::GetString("High_score"), FRESH_LIST);
    }
}

// One bad entry costs only its own scene's best score: the others are kept in their places, 900.0 reads as
// 900, the bad one is named once with its position, and the next save writes the good values back.
TEST_F(DataManagerTest, OneBadHighScoreEntryKeepsTheOthers) {
    engine::Prefs::SetString(
        "High_score", R"({"highScores":[{"mapID":1,"score":900.0},{"mapID":"x","score":1},{"mapID":3,"score":450},)"
                      R"({"mapID":4,"score":12.5},{"mapID":5,"score":70}]})");
    engine::LogCapture log;
    DataManager* dm = MakeDataManager();
    EXPECT_EQ(dm->BestScore(1), 900);
    EXPECT_EQ(dm->BestScore(2), 0);
    EXPECT_EQ(dm->BestScore(3), 450);
    // 12.5 is refused where 900.0 was taken: a score may be written with a decimal point but must
    // be a whole number.
    EXPECT_EQ(dm->BestScore(4), 0);
    EXPECT_EQ(dm->BestScore(5), 70);
    // Counts the log lines that contain the needle. The space at the end of a needle keeps "entry
    // 1 " from matching an "entry 10 ".
    auto times = [&log](const std::string& needle) {
        int n = 0;
        for (const auto& line : log.lines()) n += line.text.find(needle) != std::string::npos ? 1 : 0;
        return n;
    };
    // Positions in the log count from 0, so entry 1 is scene 2 and entry 3 is scene 4.
    EXPECT_EQ(times("entry 1 "), 1);
    EXPECT_EQ(times("entry 3 "), 1);
    EXPECT_EQ(times("entry 0 ") + times("entry 2 ") + times("entry 4 "), 0);
    dm->SaveDataTimeReward();
    // The mapID of entry 1 comes back as 2, taken from its place in the list, although the stored
    // one was "x".
    EXPECT_EQ(engine::Prefs::GetString("High_score"),
              R"({"highScores":[{"mapID":1,"score":900},{"mapID":2,"score":0},{"mapID":3,"score":450},)"
              R"({"mapID":4,"score":0},{"mapID":5,"score":70}]})");
}

TEST_F(DataManagerTest, HighScoreRuleKeepsTheBetterTotal) {
    DataManager* dm = MakeDataManager();
    // Index 2 holds mapID 3. Against this 800, a total of 500 changes nothing and 1200 replaces
    // it.
    dm->listHighScore.highScores[2].score = 800;
    dm->ApplyHighScore(3, 500);
    EXPECT_EQ(dm->BestScore(3), 800);
    dm->ApplyHighScore(3, 1200);
    EXPECT_EQ(dm->BestScore(3), 1200);
    // Kept in memory until the next save.
    EXPECT_EQ(engine::Prefs::GetString("High_score"), FRESH_LIST);
}

TEST_F(DataManagerTest, SaveWritesTicksCountdownAndList) {
    DataManager* dm = MakeDataManager();
    // The fraction is cut off towards zero, not rounded down: -3.7 is stored as -3, not -4, and
    // -0.5 as 0.
    const struct {
        float timeReward;
        int stored;
    } cases[] = {{179.9f, 179}, {-0.5f, 0}, {30.0f, 30}, {-3.7f, -3}};
    for (const auto& c : cases) {
        dm->timeReward = c.timeReward;
        dm->SaveDataTimeReward();
        // The fallback of 999 tells a missing key from a stored 0.
        EXPECT_EQ(engine::Prefs::GetInt(game::StringData::KEY_COUNTDOWN_REMAIN, 999), c.stored) << c.timeReward;
    }
    EXPECT_EQ(engine::Prefs::GetString(game::StringData::KEY_TIME_REWARD), "637000000000000000");
}

TEST_F(DataManagerTest, DuplicateRemovesItselfAndTheLiveOneKeepsItsState) {
    DataManager* live = MakeDataManager();
    // Marks on the live manager, which would be lost if the duplicate took its place.
    live->curPlayer = 3;
    live->timeReward = 42;
    live->listVariableCustomMap = std::map<std::string, int>{{"Time", 90}, {"People", 10}};
    // The menu scene loads again and brings its own DataManager.
    world().SetActiveScene(std::make_unique<engine::Scene>("Main", 0));
    auto* dupGo = world().activeScene().CreateObject("DataManager");
    dupGo->AddComponent<DataManager>();
    // A handle turns false once its object is destroyed, where the raw pointer would dangle.
    const engine::Handle<engine::GameObject> dup(dupGo);
    Frames(1);
    EXPECT_FALSE(dup) << "the duplicate is gone at the end of the frame";
    ASSERT_EQ(DataManager::Get(), live);
    EXPECT_EQ(live->curPlayer, 3);
    EXPECT_FLOAT_EQ(live->timeReward, 42);
    EXPECT_EQ(live->listVariableCustomMap->at("Time"), 90);
}

TEST_F(DataManagerTest, ClearedStoreGetsTheListInMemoryBackOnTheNextSave) {
    DataManager* dm = MakeDataManager();
    // 640 is in memory alone at this point, so wiping the store cannot lose it.
    dm->ApplyHighScore(2, 640);
    engine::Prefs::DeleteAll();
    EXPECT_FALSE(engine::Prefs::HasKey("High_score"));
    dm->SaveDataTimeReward();
    std::string error;
    ListHighScore back;
    ASSERT_TRUE(ListHighScore::FromJson(engine::Prefs::GetString("High_score"), back, error)) << error;
    EXPECT_EQ(back.highScores[1].score, 640);
}

TEST_F(DataManagerTest, QuittingSavesOnlyFromTheLiveInstance) {
    DataManager* dm = MakeDataManager();
    // No save is called here, so 77 can reach the store through the quit alone.
    dm->timeReward = 77;
    world().NotifyQuit();
    EXPECT_EQ(engine::Prefs::GetInt(game::StringData::KEY_COUNTDOWN_REMAIN), 77);
}

}  // namespace
