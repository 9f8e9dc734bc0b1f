#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

// The player's saved preferences (settings, unlocks, best scores): typed values under text keys, kept in one
// SQLite file. Every commit is one transaction, so a crash or power cut leaves either the old or the new values.
// Failures while running (disk full, a read-only file, the file locked by another process) never throw and never
// stop the game: a write that cannot reach the file is kept in memory (reads see it), reported once through the
// failure handler, and tried again with the next write; LastError() keeps the technical reason.
// In deferred mode (the game's) writes only queue, and Flush() commits all of them in one transaction, once a
// frame; otherwise (tools, tests) each write commits at once.
// One store belongs to one thread (the game's main thread).
class PrefStore {
public:
    enum class Type { Int, Float, String };
    struct Entry {
        std::string key;
        Type type;
        std::string value;  // ints in decimal, floats as the shortest text that reads back as the same float
        bool operator==(const Entry&) const = default;
    };

    // Opens the store at `file`, creating its folder and the file when missing; a zero-length file is taken as new.
    // A file that is not a database, is some other program's database, was written by a newer build, or fails a
    // quick integrity check is refused and left untouched: the result is nullptr and *error (when given) names the
    // file and the reason. A sound file that cannot be written (read-only) opens; its writes then fail softly.
    static std::unique_ptr<PrefStore> Open(const std::filesystem::path& file, std::string* error);
    // A store that forgets everything when destroyed; File() is empty. Null only if SQLite cannot allocate.
    static std::unique_ptr<PrefStore> OpenInMemory();

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A key that is absent, or holds a value of another type, reads as `def`.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    bool HasKey(std::string_view key) const;
    std::optional<Entry> Find(std::string_view key) const;
    std::vector<Entry> List() const;  // ordered by key, bytewise

    // Writing a key replaces whatever it held, whatever its type. These return true once the change is on disk
    // (in deferred mode: once it is queued), false when it is kept in memory only.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);  // NaN is refused
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);  // true also when the key was not there
    // How many keys were removed, or nullopt if the store could not be changed.
    std::optional<std::size_t> DeleteAll();

    // Deferred mode: writes queue until Flush(). Leaving it flushes.
    void SetDeferred(bool deferred);
    // Commits every queued or failed write in one transaction. True when nothing is left waiting. A store whose
    // last commit failed tries again only once something new was written, so a full disk is not hammered
    // every frame.
    bool Flush();
    // Writes not yet on disk.
    std::size_t PendingCount() const { return pending_.size() + (cleared_ ? 1 : 0); }

    // Called once when a commit fails after the store had been writing fine (again after a success), with the
    // reason in words for the player ("disk full") and the technical one.
    using FailureHandler = std::function<void(const std::string& reason, const std::string& detail)>;
    void SetFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }
    // The player's words for why writing fails; empty while writes succeed.
    const std::string& WriteFailure() const { return writeFailure_; }

    const std::filesystem::path& File() const { return file_; }
    // Why the most recent failed operation failed; empty until something fails.
    const std::string& LastError() const { return lastError_; }

    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;

private:
    // Exactly the storage classes SQLite keeps: the stored class is the value's type.
    using Value = std::variant<std::int64_t, double, std::string>;

    PrefStore(Db db, std::filesystem::path file);
    std::optional<Value> Lookup(std::string_view key) const;
    std::optional<Value> LookupStored(std::string_view key) const;
    // Queues a change (nullopt: delete the key) and, unless deferred, commits it.
    bool Queue(std::string_view key, std::optional<Value> value);
    bool Commit();
    bool Fail(const std::string& what) const;  // records what failed and SQLite's reason

    Db db_;
    std::filesystem::path file_;
    mutable std::string lastError_;
    // Changes not yet on disk, newest value per key; nullopt deletes. cleared_: every stored key goes first.
    std::map<std::string, std::optional<Value>, std::less<>> pending_;
    bool cleared_ = false;
    bool deferred_ = false;
    bool retryDue_ = false;  // something was written since the last failed commit
    std::string writeFailure_;
    std::string readOnlyReason_;  // why a store was opened read-only, when it was
    FailureHandler onFailure_;
};

// The store the game reads and writes through: the app sets it at start-up, tests set their own. With none set,
// reads yield their defaults and writes are dropped. Main thread only.
namespace Prefs {
void Use(PrefStore* store);
PrefStore* Current();
int GetInt(std::string_view key, int def = 0);
float GetFloat(std::string_view key, float def = 0.f);
std::string GetString(std::string_view key, std::string_view def = {});
bool HasKey(std::string_view key);
bool SetInt(std::string_view key, int value);
bool SetFloat(std::string_view key, float value);
bool SetString(std::string_view key, std::string_view value);
bool DeleteKey(std::string_view key);
std::optional<std::size_t> DeleteAll();
// Commits what the store in use has queued (see PrefStore::Flush); true with no store.
bool Flush();
}  // namespace Prefs

// Where the game keeps its saved data: $XDG_DATA_HOME/stompolis, else $HOME/.local/share/stompolis.
// Empty when neither variable gives a usable folder.
std::filesystem::path DefaultDataDir();
// The preference file inside a data folder.
std::filesystem::path StoreFile(const std::filesystem::path& dataDir);

}  // namespace engine
