/*
 * Checks the SQLite-backed preference store from the outside: values and types read back, files
 * refused or taken over, and writes that cannot reach the disk. Cases about values alone use a
 * store in memory; cases about durability close a store on a file and open it again, so that what
 * they read comes from the disk. Raw SQLite connections, direct file edits and a forked child play
 * the other programs, the damage and the crash. A write that fails or is deferred stays pending in
 * memory, where reads already see it, until a later write or Flush carries it out. The global
 * Prefs calls forward to whichever store is in use.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>

#include "engine/prefs/PrefStore.hpp"
#include "tests/engine/prefs/PrefsTestSupport.hpp"
#include "tests/support/TinyDisk.hpp"

namespace {

namespace fs = std::filesystem;
using engine::PrefStore;
using Type = engine::PrefStore::Type;
using prefs_test::ReadFile;
using prefs_test::WriteFile;

// This uses EXPECT because ASSERT cannot be used in a function that returns a value. The callers
// therefore assert on the pointer again before they use it.
std::unique_ptr<PrefStore> OpenOrReport(const fs::path& file) {
    std::string error;
    std::unique_ptr<PrefStore> store = PrefStore::Open(file, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
}

// Creates `file` as a plain SQLite database holding whatever `sql` makes.
void MakeDatabase(const fs::path& file, const char* sql) {
    // sqlite3_open creates a missing file and opens an existing one, so this helper can also add
    // rows to a store that is already laid out.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Returns bare names, sorted because directory iteration has no fixed order, so a result can be
// compared directly with a literal list. A leftover journal or log file would appear as an extra
// name.
std::vector<fs::path> FolderContents(const fs::path& dir) {
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class PrefStoreFile : public testing::Test {
protected:
    // Must stay declared before file_, whose initialiser reads it: members are initialised in the
    // order of declaration.
    prefs_test::TempDir dir_;
    // The \"saves\" folder is not created here, so a test that opens this path first also checks
    // that the store makes the folders it needs.
    fs::path file_ = dir_.path() / "saves" / "prefs.sqlite";
};

TEST(PrefStore, ReadsDefaultsForAbsentKeysAndOtherTypes) {
    std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
    ASSERT_NE(store, nullptr);
    store->SetInt("lives", 3);
    store->SetFloat("volume", 0.5f);
    store->SetString("name", "Rex");
    store->SetString("digits", "42");

    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asText;
    };
    // The values -1, -1.f and \"none\" are the fallbacks passed to the getters below, so each row
    // shows which one getter, if any, finds the key. \"volume\" holds a float: GetInt gives -1
    // rather than a rounded 0.5.
    const Case cases[] = {
        {"lives", 3, -1.f, "none"},   {"volume", -1, 0.5f, "none"},
        {"name", -1, -1.f, "Rex"},    {"digits", -1, -1.f, "42"},  // text that looks like a number is still text
        {"Lives", -1, -1.f, "none"},                               // keys are case-sensitive
        {"absent", -1, -1.f, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key, -1.f), c.asFloat);
        EXPECT_EQ(store->GetString(c.key, "none"), c.asText);
    }
    // Without a fallback argument the getters return zero or empty text.
    EXPECT_EQ(store->GetInt("absent"), 0);
    EXPECT_EQ(store->GetFloat("absent"), 0.f);
    EXPECT_EQ(store->GetString("absent"), "");
    EXPECT_FALSE(store->HasKey("absent"));
    EXPECT_EQ(store->LastError(), "") << "a type mismatch is an ordinary miss, not a failure";
}

TEST(PrefStore, ValuesReadBackExactlyAndListAsText) {
    std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
    ASSERT_NE(store, nullptr);
    // The length is given because building from the literal alone would stop at the NUL and keep
    // just \"a\".
    const std::string withNul("a\0b", 3);
    // Larger than the biggest page SQLite allows (65536 bytes), so the value has to span several
    // pages.
    const std::string big(100000, 'x');
    struct Case {
        std::string key;
        Type type;
        int i = 0;
        float f = 0.f;
        std::string s;
        std::string text;  // how Find and List show it
    };
    // The text of a float is the shortest decimal that reads back as the same float: 0.1f shows as
    // 0.1, not 0.100000001, and the smallest denormal as 1e-45. The UTF-8 literal is split before
    // \"er\" because a hex escape swallows all hex digits that follow it, and e is one.
    const Case cases[] = {
        {"int.min", Type::Int, std::numeric_limits<int>::min(), 0, "", "-2147483648"},
        {"int.max", Type::Int, std::numeric_limits<int>::max(), 0, "", "2147483647"},
        {"float.tenth", Type::Float, 0, 0.1f, "", "0.1"},
        {"float.whole", Type::Float, 0, 2.f, "", "2"},  // no fraction, still a float
        {"float.max", Type::Float, 0, std::numeric_limits<float>::max(), "", "3.4028235e+38"},
        {"float.tiny", Type::Float, 0, std::numeric_limits<float>::denorm_min(), "", "1e-45"},
        {"float.inf", Type::Float, 0, std::numeric_limits<float>::infinity(), "", "inf"},
        {"text.empty", Type::String, 0, 0, "", ""},
        {"text.nul", Type::String, 0, 0, withNul, withNul},
        {"text.utf8", Type::String, 0, 0,
         "Tyrannosaurus \xF0\x9F\xA6\x96 gr\xC3\xB6\xC3\x9F"
         "er",
         "Tyrannosaurus \xF0\x9F\xA6\x96 gr\xC3\xB6\xC3\x9F"
         "er"},
        {"text.big", Type::String, 0, 0, big, big},
    };
    // All values are written before the first is read, so a write that disturbed another key would
    // be noticed below.
    for (const Case& c : cases) {
        bool saved = c.type == Type::Int     ? store->SetInt(c.key, c.i)
                     : c.type == Type::Float ? store->SetFloat(c.key, c.f)
                                             : store->SetString(c.key, c.s);
        ASSERT_TRUE(saved) << c.key << ": " << store->LastError();
    }
    std::vector<PrefStore::Entry> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        switch (c.type) {
            case Type::Int:
                EXPECT_EQ(store->GetInt(c.key), c.i);
                break;
            case Type::Float:
                EXPECT_EQ(store->GetFloat(c.key), c.f);
                break;
            case Type::String:
                EXPECT_EQ(store->GetString(c.key), c.s);
                break;
        }
        // Find returns an optional, which equals an Entry only if it holds one, so a missing key
        // fails here too.
        EXPECT_EQ(store->Find(c.key), (PrefStore::Entry{c.key, c.type, c.text}));
        expected.push_back({c.key, c.type, c.text});
    }
    // List is expected in byte order of the keys, which is how std::string compares.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    EXPECT_EQ(store->List(), expected);

    // A default-constructed view has no data pointer at all; it is still empty text, not a missing value.
    ASSERT_TRUE(store->SetString(std::string_view(), std::string_view()));
    // The empty string is a valid key of its own.
    EXPECT_EQ(store->Find(""), (PrefStore::Entry{"", Type::String, ""}));
}

TEST(PrefStore, WritingAKeyReplacesItsValueAndType) {
    std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
    ASSERT_NE(store, nullptr);
    store->SetInt("difficulty", 2);
    store->SetString("difficulty", "hard");
    // The integer 2 is gone once text is stored under the key, so the integer read falls back to
    // -1.
    EXPECT_EQ(store->GetInt("difficulty", -1), -1);
    EXPECT_EQ(store->GetString("difficulty"), "hard");
    store->SetFloat("difficulty", 1.25f);
    // A single entry shows that the three writes shared one row, and did not leave one row for
    // each type.
    EXPECT_EQ(store->List(), (std::vector<PrefStore::Entry>{{"difficulty", Type::Float, "1.25"}}));
}

TEST(PrefStore, KeysAreStoredLiterally) {
    std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
    ASSERT_NE(store, nullptr);
    // Quotes and SQL must not be interpreted, and LIKE wildcards must not match other keys.
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "x'); DROP TABLE prefs; --",
        "%",
        "_",
        "a%b",
        "",
        "tab\tand\nnewline",
        std::string("nul\0inside", 10),
        "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",
    };
    // Each key stores its own index, so two keys that were mixed up would show as a wrong number.
    // The key with a NUL is given its full length, 3 + 1 + 6 = 10, or it would be cut to \"nul\".
    for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(store->SetInt(keys[i], static_cast<int>(i)));
    // Treated as a LIKE pattern, % would match all the keys and empty the store.
    ASSERT_TRUE(store->DeleteKey("%"));

    std::vector<std::string> listed;
    for (const PrefStore::Entry& entry : store->List()) listed.push_back(entry.key);
    std::vector<std::string> expected = keys;
    // The find cannot miss, because % is in the list above; erasing end() would be undefined
    // behaviour.
    expected.erase(std::find(expected.begin(), expected.end(), "%"));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(store->GetInt(keys[i], -1), keys[i] == "%" ? -1 : static_cast<int>(i));
    }
}

TEST(PrefStore, RefusesNaNAndKeepsTheOldValue) {
    std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
    ASSERT_NE(store, nullptr);
    store->SetFloat("gamma", 2.2f);
    // SQLite turns a bound NaN into NULL, so it could not be read back as a number. The call must
    // fail before the old row is replaced.
    EXPECT_FALSE(store->SetFloat("gamma", std::nanf("")));
    EXPECT_NE(store->LastError().find("'gamma'"), std::string::npos) << store->LastError();
    EXPECT_EQ(store->GetFloat("gamma"), 2.2f);
}

TEST_F(PrefStoreFile, ValuesSurviveReopening) {
    {
        // The inner scope closes this store before the next one opens, so the values below come
        // from the file and not from memory.
        std::unique_ptr<PrefStore> store = OpenOrReport(file_);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->File(), file_);
        store->SetInt("best", 12000);
        store->SetFloat("volume", 0.75f);
        store->SetString("city", "Osaka");
    }
    {
        std::unique_ptr<PrefStore> store = OpenOrReport(file_);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("best"), 12000);
        EXPECT_EQ(store->GetFloat("volume"), 0.75f);
        EXPECT_EQ(store->GetString("city"), "Osaka");
    }
    // The write-ahead log is folded back into the file when the store closes.
    EXPECT_EQ(FolderContents(file_.parent_path()), std::vector<fs::path>{"prefs.sqlite"});
}

TEST_F(PrefStoreFile, CommittedWritesSurviveAnAbruptExit) {
    // The fork comes before this process opens the store, because a SQLite connection must not be
    // carried across a fork.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Dies without closing the store or running any destructor: only what reached the file counts.
        std::unique_ptr<PrefStore> store = PrefStore::Open(file_, nullptr);
        // The exit code carries the outcome, since a failed expectation in the child would not be
        // recorded in the parent's test run.
        bool saved = store && store->SetInt("level", 7) && store->SetString("city", "Lagos");
        // Unlike exit, _exit skips exit handlers, static destructors and the flushing of stdio
        // buffers copied from the parent.
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only after a normal exit, so WIFEXITED is tested first; a
    // child killed by a signal fails here as well.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child could not write";

    std::unique_ptr<PrefStore> store = OpenOrReport(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("level"), 7);
    EXPECT_EQ(store->GetString("city"), "Lagos");
}

TEST_F(PrefStoreFile, DeleteKeyAndDeleteAll) {
    std::unique_ptr<PrefStore> store = OpenOrReport(file_);
    ASSERT_NE(store, nullptr);
    store->SetInt("a", 1);
    store->SetFloat("b", 2.f);
    store->SetString("c", "3");

    EXPECT_TRUE(store->DeleteKey("b"));
    // Deleting a key that does not exist counts as success: the result tells whether the store
    // could do it, not whether a row was there.
    EXPECT_TRUE(store->DeleteKey("never-set"));
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_TRUE(store->HasKey("a"));
    // \"b\" is already gone, so \"a\" and \"c\" make the count 2.
    EXPECT_EQ(store->DeleteAll(), 2u);
    EXPECT_EQ(store->List(), std::vector<PrefStore::Entry>{});

    // The right-hand side runs first, so the new store opens while the old one is still open, and
    // the old one closes on assignment. The empty list is then read through a fresh connection.
    store = OpenOrReport(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->List(), std::vector<PrefStore::Entry>{});
    EXPECT_EQ(store->DeleteAll(), 0u);
    EXPECT_TRUE(store->SetInt("a", 4)) << "the store stays usable after being emptied";
}

TEST_F(PrefStoreFile, RefusesFilesThatAreNotItsOwnAndLeavesThemUnchanged) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // The 16 bytes are the 15 visible characters and the NUL that ends SQLite's magic string,
    // hence the explicit length.
    std::string fakeHeader("SQLite format 3\0", 16);
    // 16 + 4080 = 4096 bytes: a whole page that starts with the right magic string and holds junk
    // after it.
    fakeHeader += std::string(4080, '\x7f');
    // Each row builds one file and names a fragment that the error must contain. The fragments
    // tell apart files that are no database, databases of other programs, stores from a newer
    // build and damaged stores, so a refusal for the wrong reason fails too.
    const Case cases[] = {
        {"text", [](const fs::path& f) { WriteFile(f, "best score: 9000\nvolume: 11\n"); }, "file is not a database"},
        {"one byte", [](const fs::path& f) { WriteFile(f, "x"); }, "file is not a database"},
        {"header only", [](const fs::path& f) { WriteFile(f, std::string("SQLite format 3\0", 16)); },
         "file is not a database"},
        {"damaged header", [&](const fs::path& f) { WriteFile(f, fakeHeader); }, "file is not a database"},
        {"other program",
         [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('ann')"); },
         "another program"},
        {"empty database", [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE t (a); DROP TABLE t"); },
         "another program"},
        // Same shape as ours, but nothing marks it as a Stompolis store.
        {"lookalike",
         [](const fs::path& f) {
             MakeDatabase(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('a', 1)");
         },
         "another program"},
        {"newer build",
         [](const fs::path& f) {
             // The application id is the one used in the \"table gone\" row, which is recognised
             // as a store; here the user_version of 2 instead of 1 is what makes it a newer one.
             MakeDatabase(f,
                          "PRAGMA application_id = 1398033744; PRAGMA user_version = 2;"
                          "CREATE TABLE prefs (key TEXT PRIMARY KEY, value, changed INTEGER)");
         },
         "newer Stompolis"},
        // Ours by its header, but cut short: the header and the first page alone look sound.
        {"cut short",
         [](const fs::path& f) {
             {
                 std::unique_ptr<PrefStore> store = PrefStore::Open(f, nullptr);
                 // 300 values of 100 bytes come to over 30000 bytes, which fills several 4096-byte
                 // pages.
                 for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
             }
             // With 4096-byte pages, 5000 bytes keep the first page whole and 904 bytes of the
             // second. The store was closed in the scope above, so its log is already folded in
             // and the cut hits the real data.
             fs::resize_file(f, 5000);
         },
         "damaged preference store"},
        // A page in the middle overwritten: only a check of every page finds it.
        {"damaged page",
         [](const fs::path& f) {
             {
                 std::unique_ptr<PrefStore> store = PrefStore::Open(f, nullptr);
                 for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
             }
             // Opening for both input and output edits the file in place; output alone would
             // truncate it.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // Byte 2 * 4096 + 100 = 8292 is 100 bytes into the third page. The 3000 bytes written
             // end at offset 3100 of that page, so its header and the neighbouring pages stay
             // intact.
             io.seekp(2 * 4096 + 100);
             io.write(std::string(3000, '\x55').data(), 3000);
         },
         "damaged preference store (Fragmentation of"},
        {"table gone",
         [](const fs::path& f) { MakeDatabase(f, "PRAGMA application_id = 1398033744; PRAGMA user_version = 1"); },
         "damaged preference store (its table is missing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder, so the listing at the end sees only what this open left
        // behind.
        const fs::path folder = dir_.path() / c.name;
        const fs::path file = folder / "prefs.sqlite";
        fs::create_directories(folder);
        c.make(file);
        // The bytes are read after the file is built and before the open, so the comparison below
        // covers exactly what the refused open did.
        const std::string before = ReadFile(file);

        std::string error;
        EXPECT_EQ(PrefStore::Open(file, &error), nullptr);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(ReadFile(file), before);
        EXPECT_EQ(FolderContents(folder), std::vector<fs::path>{"prefs.sqlite"}) << "no journal left behind";
    }
}

// Our own first open can be cut short between creating the file and laying out the table.
TEST_F(PrefStoreFile, TakesOverAnEmptyFile) {
    fs::create_directories(file_.parent_path());
    // A file of zero bytes counts as a new, empty database to SQLite, unlike the one-byte file
    // that is refused above.
    WriteFile(file_, "");
    {
        std::unique_ptr<PrefStore> store = OpenOrReport(file_);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->SetInt("lives", 3));
    }
    std::unique_ptr<PrefStore> store = OpenOrReport(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("lives"), 3);
}

// Another program holding the write lock: the write is kept in memory, reported once, and goes to disk with
// the next write once the lock is gone.
TEST_F(PrefStoreFile, LockedFileFailsSoftlyAndRecovers) {
    std::unique_ptr<PrefStore> store = OpenOrReport(file_);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("lives", 3));
    std::vector<std::string> reports;
    // The handler collects the reasons, so the length of the list shows how often the player would
    // be told.
    store->SetFailureHandler([&](const std::string& reason, const std::string&) { reports.push_back(reason); });

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the write lock at once, while a plain BEGIN would take none until its
    // first statement ran.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // False means that the value is not on disk yet; it is still kept, as the reads below show.
    EXPECT_FALSE(store->SetInt("lives", 4));
    EXPECT_FALSE(store->SetInt("coins", 9));
    EXPECT_NE(store->LastError().find("locked"), std::string::npos) << store->LastError();
    EXPECT_EQ(reports, std::vector<std::string>{"the save file is in use by another program"}) << "reported once";
    EXPECT_EQ(store->GetInt("lives", -1), 4) << "the run keeps what it could not store";
    // \"lives\" and \"coins\" both wait. The 3 stored earlier is on disk and does not count.
    EXPECT_EQ(store->PendingCount(), 2u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // This one call has to carry out three values: the two pending ones and its own.
    EXPECT_TRUE(store->SetInt("score", 5));
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(store->WriteFailure(), "");
    // The store is closed before the file is opened again, so the values below can only come from
    // the disk.
    store.reset();
    store = OpenOrReport(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("lives", -1), 4) << "the failed write went out with the next one";
    EXPECT_EQ(store->GetInt("coins", -1), 9);
    EXPECT_EQ(store->GetInt("score", -1), 5);
}

TEST(Prefs, DropsWritesWithoutAStoreAndForwardsToTheOneInUse) {
    // The store in use is global and a failed ASSERT leaves the test early, so a destructor clears
    // it on each way out.
    struct Release {
        ~Release() { engine::Prefs::Use(nullptr); }
    } release;
    engine::Prefs::Use(nullptr);
    EXPECT_FALSE(engine::Prefs::SetInt("lives", 3));
    EXPECT_EQ(engine::Prefs::GetInt("lives", 9), 9);
    EXPECT_EQ(engine::Prefs::GetString("name", "Rex"), "Rex");
    EXPECT_FALSE(engine::Prefs::HasKey("lives"));
    // No value means that there was no store to empty, which differs from the 0 that an empty
    // store returns.
    EXPECT_EQ(engine::Prefs::DeleteAll(), std::nullopt);

    std::unique_ptr<PrefStore> store = PrefStore::OpenInMemory();
    ASSERT_NE(store, nullptr);
    engine::Prefs::Use(store.get());
    EXPECT_EQ(engine::Prefs::Current(), store.get());
    EXPECT_TRUE(engine::Prefs::SetInt("lives", 3));
    EXPECT_TRUE(engine::Prefs::SetFloat("volume", 0.5f));
    EXPECT_TRUE(engine::Prefs::SetString("name", "Rex"));
    EXPECT_EQ(store->GetInt("lives"), 3);
    EXPECT_EQ(engine::Prefs::GetFloat("volume"), 0.5f);
    EXPECT_TRUE(engine::Prefs::DeleteKey("name"));
    EXPECT_FALSE(store->HasKey("name"));
    // \"name\" was deleted just above, which leaves \"lives\" and \"volume\".
    EXPECT_EQ(engine::Prefs::DeleteAll(), 2u);
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may stop being
        // valid once the variable is changed.
        if (const char* old = getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty optional means that the variable was not set before, so it is unset again rather
    // than set to empty text, which a program can tell apart.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrefsPaths, DataDirFollowsXdgRules) {
    struct Case {
        const char* xdgDataHome;  // null: unset
        const char* home;
        const char* dataDir;
    };
    // XDG_DATA_HOME counts only if it is an absolute path. Unset, empty or relative, it gives way
    // to .local/share under HOME, and with neither variable the result is an empty path.
    const Case cases[] = {
        {"/srv/data", "/home/rex", "/srv/data/stompolis"},
        {"relative/data", "/home/rex", "/home/rex/.local/share/stompolis"},
        {"", "/home/rex", "/home/rex/.local/share/stompolis"},
        {nullptr, "/home/rex", "/home/rex/.local/share/stompolis"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataDir);
        // Both variables are set or cleared for each case, so the environment of whoever runs the
        // tests has no influence; they are restored at the end of each pass.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(engine::DefaultDataDir(), fs::path(c.dataDir));
    }
    EXPECT_EQ(engine::StoreFile("/srv/data/stompolis"), fs::path("/srv/data/stompolis/prefs.sqlite"));
}

}  // namespace

// A disk that fills up under a running game, or a store on a read-only disk: every write fails, is reported once
// with the reason in the player's words, and the run keeps the new values in memory; the file keeps the old ones.
TEST(PrefStoreDisk, AFullOrReadOnlyDiskKeepsTheOldValuesAndSaysWhyOnce) {
    struct Case {
        const char* name;
        bool breaksWhileOpen;  // a disk fills during play; a read-only one is read-only from the start
        std::function<bool(testsupport::TinyDisk&)> breakIt, mendIt;
        const char* reason;
    };
    // The comma in the \"full\" row discards what Fill and Free return and reports success, so
    // both rows fit the same bool signature.
    const Case cases[] = {
        {"full", true, [](testsupport::TinyDisk& d) { return d.Fill(), true; },
         [](testsupport::TinyDisk& d) { return d.Free(), true; }, "disk full"},
        {"read-only", false, [](testsupport::TinyDisk& d) { return d.SetReadOnly(true); },
         [](testsupport::TinyDisk& d) { return d.SetReadOnly(false); }, "the save file is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TinyDisk disk;
        if (!disk.available()) GTEST_SKIP() << disk.why();
        const fs::path file = disk.path() / "prefs.sqlite";
        std::unique_ptr<PrefStore> store = OpenOrReport(file);
        ASSERT_NE(store, nullptr);
        // These two values are written while the disk still works; they are the old state that
        // must be found again at the end.
        ASSERT_TRUE(store->SetInt("level_unlock", 3));
        ASSERT_TRUE(store->SetString("High_score", "old"));
        if (!c.breaksWhileOpen) {
            // The store is closed before the disk turns read-only and opened again after, so this
            // row also covers opening a store that cannot be written.
            store.reset();
            ASSERT_TRUE(c.breakIt(disk));
            store = OpenOrReport(file);
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->GetInt("level_unlock"), 3) << "a read-only store still reads";
        }
        std::vector<std::string> reports;
        store->SetFailureHandler([&](const std::string& reason, const std::string&) { reports.push_back(reason); });
        // Deferred mode holds the writes back until Flush, so each Flush below is one attempt to
        // save with one result.
        store->SetDeferred(true);
        if (c.breaksWhileOpen) {
            ASSERT_TRUE(c.breakIt(disk));
        }

        store->SetInt("level_unlock", 4);
        store->SetString("High_score", std::string(64 * 1024, 's'));  // more than the full disk has left
        EXPECT_FALSE(store->Flush());
        // A second change to the same key replaces the pending 4, and the second failed Flush must
        // not add a second report.
        store->SetInt("level_unlock", 5);
        EXPECT_FALSE(store->Flush()) << "tried again at the next save";
        EXPECT_EQ(reports, std::vector<std::string>{c.reason}) << "said once";
        EXPECT_EQ(store->WriteFailure(), c.reason);
        EXPECT_EQ(store->GetInt("level_unlock"), 5) << "the run goes on with its progress";
        // The store goes away while the disk is still broken, so its pending values are lost with
        // it and cannot slip out after the repair.
        store.reset();

        ASSERT_TRUE(c.mendIt(disk));
        store = OpenOrReport(file);
        ASSERT_NE(store, nullptr);
        // Had part of the failed flush been committed, the level would read 4 or 5 here.
        EXPECT_EQ(store->GetInt("level_unlock"), 3);
        // The comparison sits inside EXPECT_TRUE, so a failure does not print 64 KiB of text.
        EXPECT_TRUE(store->GetString("High_score") == "old") << "the old list stays";
    }
}

// Deferred writes reach the file together at Flush, in one transaction, and not before.
TEST_F(PrefStoreFile, DeferredWritesGoOutTogetherAtFlush) {
    std::unique_ptr<PrefStore> store = OpenOrReport(file_);
    ASSERT_NE(store, nullptr);
    store->SetDeferred(true);
    EXPECT_TRUE(store->SetFloat("key_exp", 120.5f));
    EXPECT_TRUE(store->SetInt("level_unlock", 2));
    EXPECT_TRUE(store->DeleteKey("gone"));
    EXPECT_EQ(store->GetInt("level_unlock"), 2);
    // The deletion of a key that was never stored waits in the queue like the two writes, which
    // makes three.
    EXPECT_EQ(store->PendingCount(), 3u);

    sqlite3* other = nullptr;
    // A second connection sees only what has been committed, so it shows the state of the file and
    // not the store's memory.
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // Each call prepares and finalises its own statement. One left open would hold a read
    // snapshot, and the count after the flush could still be the old one.
    auto rows = [&] {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(other, "SELECT count(*) FROM prefs", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        const int n = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        return n;
    };
    EXPECT_EQ(rows(), 0) << "nothing on disk before the flush";
    const int changesBefore = sqlite3_total_changes(other);
    EXPECT_TRUE(store->Flush());
    // The two writes give one row each, and the deletion adds none.
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(sqlite3_total_changes(other), changesBefore);
    sqlite3_close(other);
    EXPECT_EQ(store->PendingCount(), 0u);
}

// A hand-edited store may hold reals no float can; they read as the default rather than as undefined values.
TEST(PrefStore, StoredNumbersBeyondTheirTypeReadAsTheDefault) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    { ASSERT_NE(OpenOrReport(file), nullptr); }
    // The store opened and closed above has laid out the table, so the rows can be added directly.
    // A float ends near 3.4e38, which 1e300 and -1e39 exceed, and an int at 2147483647, which
    // 9000000000 exceeds.
    MakeDatabase(file, "INSERT INTO prefs VALUES ('big', 1e300), ('wide', 9000000000), ('neg', -1e39)");
    std::unique_ptr<PrefStore> store = OpenOrReport(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetFloat("big", 7.f), 7.f);
    EXPECT_EQ(store->GetFloat("neg", 7.f), 7.f);
    EXPECT_EQ(store->GetInt("wide", 7), 7);
    ASSERT_TRUE(store->Find("big").has_value());
    // Find still shows the stored number where the typed read gives the default. Only the first
    // two characters are compared, not the whole text.
    EXPECT_EQ(store->Find("big")->value.substr(0, 2), "10");
}
