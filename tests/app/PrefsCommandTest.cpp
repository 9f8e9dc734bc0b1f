/*
 * Calls RunPrefsCommand directly on a store inside a temporary folder and compares the exit code
 * and the text of both output streams. The fixture fills the store, closes it, and runs a command
 * either with no terminal or with one that gives a prepared answer. Later commands or the file
 * system then show what the first one changed. Across the tests 0 means success, 1 a failed or
 * declined command and 2 bad usage.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/PrefsCommand.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "tests/engine/prefs/PrefsTestSupport.hpp"

namespace {

namespace fs = std::filesystem;

// The whole outcome of a command, compared in one go so that the right text on the wrong stream
// also fails.
struct Result {
    int code;
    std::string out;
    std::string err;
    bool operator==(const Result&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Result. Without it a failed comparison would print the struct as raw bytes.
void PrintTo(const Result& r, std::ostream* os) {
    *os << "{code " << r.code << ", out \"" << r.out << "\", err \"" << r.err << "\"}";
}

// GoogleTest builds a new fixture for each test, so each has its own temporary folder. The data
// folder is only a path at first; tests for missing data rely on it not existing yet.
class PrefsCommand : public testing::Test {
protected:
    // Passes no terminal, as when the command runs from a script; reset then clears without
    // asking.
    Result Run(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        int code = RunPrefsCommand(args, dataDir_, out, err);
        return {code, out.str(), err.str()};
    }
    // As typed at a terminal that answers `answer` to any question.
    Result RunAtTerminal(const std::vector<std::string>& args, const std::string& answer) {
        // An empty answer leaves the stream at its end at once, which stands for closed input.
        std::istringstream in(answer);
        std::ostringstream out;
        std::ostringstream err;
        int code = RunPrefsCommand(args, dataDir_, out, err, PrefsTerminal{&in});
        return {code, out.str(), err.str()};
    }

    // Saves preferences as the game would; the store is closed again before any command runs.
    void Seed() {
        std::string error;
        std::unique_ptr<engine::PrefStore> store = engine::PrefStore::Open(file_, &error);
        ASSERT_NE(store, nullptr) << error;
        // The keys are saved out of alphabetical order so that the listing has something to sort.
        store->SetInt("best", 900);
        store->SetFloat("zoom", 1.5f);
        store->SetString("name", "Rex");
        // Holds a tab, a newline and a closing backslash, the characters that would make a line of
        // the listing ambiguous if printed raw.
        store->SetString("motto", "stomp\tfirst\nask later\\");
    }

    // These three must stay in this order: members are initialised as declared, and each path is
    // built from the one before.
    prefs_test::TempDir tmp_;
    fs::path dataDir_ = tmp_.path() / "stompolis";
    fs::path file_ = engine::StoreFile(dataDir_);
};

TEST_F(PrefsCommand, ListPrintsOneSortedLinePerKey) {
    Seed();
    // A tab separates the columns, so a tab or newline within a value is printed as a backslash
    // and a letter, and a backslash is doubled. The motto therefore stays on one line although it
    // contains a line break.
    EXPECT_EQ(Run({"list"}), (Result{0,
                                     "best\tint\t900\n"
                                     "motto\ttext\tstomp\\tfirst\\nask later\\\\\n"
                                     "name\ttext\tRex\n"
                                     "zoom\tfloat\t1.5\n",
                                     ""}));
}

TEST_F(PrefsCommand, ListOfAnEmptyStorePrintsNothing) {
    // The returned pointer is a temporary, destroyed at the end of this statement, so the store is
    // closed before the command opens it.
    ASSERT_NE(engine::PrefStore::Open(file_, nullptr), nullptr);
    EXPECT_EQ(Run({"list"}), (Result{0, "", ""}));
}

TEST_F(PrefsCommand, GetPrintsTheStoredValueAlone) {
    Seed();
    struct Case {
        const char* key;
        const char* out;
    };
    const Case cases[] = {
        {"best", "900\n"},
        {"zoom", "1.5\n"},
        {"name", "Rex\n"},
        {"motto", "stomp\tfirst\nask later\\\n"},  // raw, for scripts to capture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Run({"get", c.key}), (Result{0, c.out, ""}));
    }
}

TEST_F(PrefsCommand, GetOfAnAbsentKeyFails) {
    Seed();
    // The store has "best" but not "Best": keys are matched with their case.
    EXPECT_EQ(Run({"get", "Best"}), (Result{1, "", "no key 'Best' in " + file_.string() + "\n"}));
}

TEST_F(PrefsCommand, ResetClearsEveryKey) {
    Seed();
    EXPECT_EQ(Run({"reset"}), (Result{0, "cleared 4 keys from " + file_.string() + "\n", ""}));
    EXPECT_EQ(Run({"list"}), (Result{0, "", ""}));
    EXPECT_EQ(Run({"get", "best"}).code, 1);
    // A second reset still succeeds and counts 0 keys. The emptied store is not treated like a
    // missing one, which gets the "no saved data" message.
    EXPECT_EQ(Run({"reset"}), (Result{0, "cleared 0 keys from " + file_.string() + "\n", ""}));
}

TEST_F(PrefsCommand, MissingStoreIsReportedWithoutCreatingAnything) {
    const std::string noData = "no saved data in " + dataDir_.string() + "\n";
    struct Case {
        std::vector<std::string> args;
        Result expected;
    };
    // With nothing saved, listing and resetting have nothing to do and succeed, while get cannot
    // deliver a value and fails. The same sentence goes to standard output for reset and to the
    // error stream for get.
    const Case cases[] = {
        {{"list"}, {0, "", ""}},
        {{"get", "best"}, {1, "", noData}},
        {{"reset"}, {0, noData, ""}},
    };
    // The pass without a folder has to come first, since the folder made for the second pass
    // stays.
    for (bool folderExists : {false, true}) {
        if (folderExists) fs::create_directories(dataDir_);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.args[0] + (folderExists ? " in an empty folder" : " with no folder"));
            EXPECT_EQ(Run(c.args), c.expected);
            EXPECT_EQ(fs::exists(dataDir_), folderExists);
            EXPECT_FALSE(fs::exists(file_));
        }
    }
}

TEST_F(PrefsCommand, BadUsagePrintsUsage) {
    Seed();
    // "reset now" is among these, so the value read back after the loop shows that a malformed
    // reset cleared nothing.
    const std::vector<std::string> cases[] = {
        {}, {"frob"}, {"get"}, {"get", "a", "b"}, {"list", "all"}, {"reset", "now"}, {"LIST"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        Result result = Run(args);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.out, "");
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with check.
        EXPECT_EQ(result.err.rfind("usage: stompolis prefs", 0), 0u) << result.err;
    }
    EXPECT_EQ(Run({"get", "best"}).out, "900\n") << "bad usage must not touch the store";
}

TEST_F(PrefsCommand, UnusableStoreIsReportedAndLeftAlone) {
    fs::create_directories(dataDir_);
    const std::string junk = "these are not the preferences you are looking for\n";
    prefs_test::WriteFile(file_, junk);
    const std::vector<std::string> cases[] = {{"list"}, {"get", "best"}, {"reset"}};
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0]);
        Result result = Run(args);
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(file_.string()), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("not a preference store"), std::string::npos) << result.err;
        // Even reset must leave the file byte for byte as it was, rather than replace something it
        // cannot read with an empty store.
        EXPECT_EQ(prefs_test::ReadFile(file_), junk);
    }
}

TEST_F(PrefsCommand, ResetAtATerminalAsksFirstUnlessYes) {
    Seed();
    const std::string cleared = "cleared 4 keys from " + file_.string() + "\n";
    const std::string question = "clear all 4 keys of saved progress in " + file_.string() + "? [y/N] ";
    struct Case {
        std::vector<std::string> args;
        std::string answer;
        Result expected;
    };
    // Anything short of a yes declines with code 1, including just pressing Enter. With --yes, on
    // either side of the verb, the question is absent from the expected output; the empty answer
    // would have declined had it been asked.
    const Case cases[] = {
        {{"reset"}, "\n", {1, question + "nothing cleared\n", ""}},
        {{"reset"}, "", {1, question + "nothing cleared\n", ""}},  // end of input is no
        {{"reset"}, "n\n", {1, question + "nothing cleared\n", ""}},
        {{"reset"}, "y\n", {0, question + cleared, ""}},
        {{"reset", "--yes"}, "", {0, cleared, ""}},
        {{"--yes", "reset"}, "", {0, cleared, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " answered '" + c.answer + "'");
        // Fills the store again because an earlier case may have cleared it, so the count in the
        // question is 4 each time.
        Seed();
        EXPECT_EQ(RunAtTerminal(c.args, c.answer), c.expected);
        // Turns the code round: after a reset that succeeded, get must fail with 1; after a
        // declined one the key is still there and get returns 0.
        EXPECT_EQ(Run({"get", "best"}).code, c.expected.code == 0 ? 1 : 0);
    }
}

TEST_F(PrefsCommand, HelpPrintsUsageAndSucceeds) {
    // Help wins even beside a verb, so "reset --help" goes to standard output and clears nothing.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"reset", "--help"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        Result result = Run(args);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out.rfind("usage: stompolis prefs", 0), 0u) << result.out;
        EXPECT_EQ(result.err, "");
    }
    EXPECT_FALSE(fs::exists(dataDir_));
}

TEST_F(PrefsCommand, NoDataDirectoryIsRefusedNotTheCurrentFolder) {
    for (const char* verb : {"list", "reset"}) {
        SCOPED_TRACE(verb);
        std::ostringstream out, err;
        // An empty path means no data folder is known; the message must point to the flag that
        // supplies one.
        EXPECT_EQ(RunPrefsCommand({verb}, fs::path(), out, err), 1);
        EXPECT_NE(err.str().find("--data-dir"), std::string::npos) << err.str();
    }
    EXPECT_FALSE(fs::exists(engine::StoreFile(fs::path())));
}

}  // namespace
