// Saving when the disk will not take it, and the level data that can never be won: what the player and the log
// are told.
#include <sqlite3.h>

#include "GameFixture.hpp"
#include "game/core/DataManager.hpp"
#include "game/core/SaveNotice.hpp"
#include "game/core/StringData.hpp"
#include "tests/support/TempDir.hpp"

namespace {

using game::DataManager;
using game::SaveNotice;
using game::TypeMission;

// Runs saving against a real SQLite file in a temporary folder, and checks what reaches the log,
// the on-screen notice and the file. Preference writes queue in the store while the world steps,
// and a flush after the step sends them out. A second connection can hold the file's lock, so a
// flush fails on demand. Other tests feed in bad stored scores and unwinnable missions, then read
// the captured log.
class SaveTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string error;
        fileStore = engine::PrefStore::Open(dir.path() / "prefs.sqlite", &error);
        ASSERT_NE(fileStore, nullptr) << error;
        // As the game runs it: writes queue during a frame, go out together after it, failures shown.
        fileStore->SetDeferred(true);
        SaveNotice::Install(*fileStore);
        engine::Prefs::Use(fileStore.get());
    }
    // The store outlives the base teardown because Prefs holds only a raw pointer to it. It may
    // already be null here, when a test has closed it itself.
    void TearDown() override {
        GameFixture::TearDown();
        fileStore.reset();
    }
    // Another program takes the save file's write lock (or lets it go).
    void Lock() {
        // A separate connection is needed, as SQLite locks work between connections. A failed
        // ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(sqlite3_open((dir.path() / "prefs.sqlite").c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Unlock() {
        // Nothing was written under the lock, so rolling back only releases it.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
    }
    void Frame() {
        world().Step();
        engine::Prefs::Flush();
    }

    // Declared before the store, so it is destroyed after it and the folder outlasts the open
    // file.
    testsupport::TempDir dir;
    std::unique_ptr<engine::PrefStore> fileStore;
    sqlite3* other = nullptr;
};

TEST_F(SaveTest, AFailedSaveIsShownOnceAndGoesOutWithTheNextSave) {
    DataManager* dm = MakeDataManager();
    // Flushes whatever start-up queued, so the failure below comes only from the saves made under
    // the lock.
    Frame();
    ASSERT_EQ(fileStore->PendingCount(), 0u);

    engine::LogCapture log;
    Lock();
    dm->ApplyHighScore(2, 900);
    dm->SaveDataTimeReward();
    Frame();
    const std::string message = "Progress is not being saved: the save file is in use by another program";
    EXPECT_EQ(SaveNotice::Shown(), message);
    dm->SaveDataTimeReward();
    Frame();
    size_t logged = 0;
    for (const auto& line : log.lines()) logged += line.text.find(message) != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1u) << "said once while it keeps failing";
    EXPECT_EQ(DataManager::Get()->BestScore(2), 900) << "the game goes on with its progress";
    Unlock();

    // The score is not applied again: the 900 queued under the lock must have survived two failed
    // flushes to be found in the file below.
    dm->SaveDataTimeReward();
    Frame();
    // The first frame flushes after its step, so only this second one steps the world after a
    // successful save.
    Frame();
    EXPECT_EQ(SaveNotice::Shown(), "") << "gone once saving works again";
    // Prefs must let go of the store before it is destroyed; reopening then proves the score is on
    // disk, not just in memory.
    engine::Prefs::Use(nullptr);
    fileStore.reset();
    std::string error;
    auto reopened = engine::PrefStore::Open(dir.path() / "prefs.sqlite", &error);
    ASSERT_NE(reopened, nullptr) << error;
    EXPECT_NE(reopened->GetString(DataManager::HIGH_SCORE).find(R"({"mapID":2,"score":900})"), std::string::npos);
}

TEST_F(SaveTest, TheNoticeGoesAfterAFewSecondsAndComesBackWithTheNextFailure) {
    SaveNotice::Report("disk full", "test");
    EXPECT_EQ(SaveNotice::Shown(), "Progress is not being saved: disk full");
    // Counts 60 steps to a second, with five spare to cover the fraction the cast drops.
    for (int i = 0; i < static_cast<int>(SaveNotice::SHOW_SECONDS * 60.0f) + 5; ++i) world().Step();
    EXPECT_EQ(SaveNotice::Shown(), "");
    SaveNotice::Report("the save file is read-only", "test");
    EXPECT_EQ(SaveNotice::Shown(), "Progress is not being saved: the save file is read-only");
}

// A stored score beyond int's range (a hand-edited or foreign store) must not come back wrapped to a negative.
TEST_F(SaveTest, AStoredScoreBeyondAnIntIsNotWrapped) {
    // Stored before the manager is made, so that it meets the bad entry while loading.
    engine::Prefs::SetString(DataManager::HIGH_SCORE,
                             R"({"highScores":[{"mapID":1,"score":3000000000},{"mapID":2,"score":40}]})");
    engine::LogCapture log;
    DataManager* dm = MakeDataManager();
    EXPECT_GE(dm->BestScore(1), 0);
    // 3000000000 exceeds 2147483647; wrapped to 32 bits it would be -1294967296.
    EXPECT_NE(dm->BestScore(1), static_cast<int>(3000000000LL - 4294967296LL));
    EXPECT_TRUE(log.Contains("entry 0", engine::LogLevel::Warning)) << "the bad entry is named";
}

// Missions no play can complete are reported when the level starts, each with its place.
TEST_F(SaveTest, UnwinnableMissionsAreWarnedAboutAtLoad) {
    // The warnings are fragments expected in mission order; an empty list means the missions must
    // pass silently.
    struct Case {
        std::vector<game::Mission> missions;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {{{TypeMission::Car, 3}, {TypeMission::People, 10}}, {}},
        {{{static_cast<TypeMission>(9), 3}}, {"MapController.missions[0]: unknown kind 9"}},
        {{{TypeMission::Tank, 0}, {TypeMission::Car, -2}},
         {"MapController.missions[0]: target 0 is not a positive count",
          "MapController.missions[1]: target -2 is not a positive count"}},
        {{{TypeMission::Car, 1}, {TypeMission::People, 1}, {TypeMission::Car, 2}},
         {"MapController.missions[2]: a second mission of the kind of missions[0]"}},
    };
    for (const Case& c : cases) {
        // Runs on top of the framework's own set-up and teardown, so both must bear repeating
        // within one test.
        SetUp();
        engine::LogCapture log;
        MakeDataManager();
        MakeLevel({.missions = c.missions});
        world().Step();
        std::vector<std::string> warned;
        for (const auto& line : log.lines())
            if (line.level == engine::LogLevel::Warning &&
                line.text.find("MapController.missions") != std::string::npos)
                warned.push_back(line.text);
        // Must stop the test on a mismatch, since the loop indexes both lists by the same
        // position.
        ASSERT_EQ(warned.size(), c.warnings.size());
        for (size_t i = 0; i < warned.size(); ++i) {
            EXPECT_NE(warned[i].find(c.warnings[i]), std::string::npos) << warned[i];
            EXPECT_NE(warned[i].find("can never be completed"), std::string::npos) << warned[i];
        }
        TearDown();
    }
}

}  // namespace
