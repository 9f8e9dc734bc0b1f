#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

// The player's saved preferences (settings, unlocks, best scores): typed values under text keys, kept in one
// SQLite file. Every write commits on its own, so a crash or power cut leaves either the old or the new value.
// Failures while running (disk full, file locked by another process) never throw and never stop the game: reads
// fall back to the caller's default, writes report false and are lost, and LastError() keeps the reason.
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
    // A file that is not a database, is some other program's database, or was written by a newer build is refused
    // and left untouched: the result is nullptr and *error (when given) names the file and the reason.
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

    // Writing a key replaces whatever it held, whatever its type. These return true once the change is on disk.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);  // NaN is refused
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);  // true also when the key was not there
    // How many keys were removed, or nullopt if the store could not be changed.
    std::optional<std::size_t> DeleteAll();

    const std::filesystem::path& File() const { return file_; }
    // Why the most recent failed operation failed; empty until something fails.
    const std::string& LastError() const { return lastError_; }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    // Exactly the storage classes SQLite keeps: the stored class is the value's type.
    using Value = std::variant<std::int64_t, double, std::string>;

    PrefStore(Db db, std::filesystem::path file);
    std::optional<Value> Lookup(std::string_view key) const;
    bool Put(std::string_view key, const Value& value);
    bool Fail(const std::string& what) const;  // records what failed and SQLite's reason

    Db db_;
    std::filesystem::path file_;
    mutable std::string lastError_;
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
}  // namespace Prefs

// Where the game keeps its saved data: $XDG_DATA_HOME/stompolis, else $HOME/.local/share/stompolis.
// Empty when neither variable gives a usable folder.
std::filesystem::path DefaultDataDir();
// The preference file inside a data folder.
std::filesystem::path StoreFile(const std::filesystem::path& dataDir);

}  // namespace engine
