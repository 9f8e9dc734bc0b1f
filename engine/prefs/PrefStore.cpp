#include "engine/prefs/PrefStore.hpp"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <variant>

namespace engine {
namespace {

namespace fs = std::filesystem;

// "STMP" in the file header (PRAGMA application_id): tells our store apart from any other SQLite database.
constexpr int kApplicationId = 0x53544D50;
// PRAGMA user_version of the layout below. A later layout bumps it and Open migrates older files forward.
constexpr int kSchemaVersion = 1;
// The value column has no declared type, so SQLite keeps each value in the storage class it was written with
// (no affinity conversions: text "42" stays text, 2.0 stays real); that class is the preference's type.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('integer', 'real', 'text'))"
    ") WITHOUT ROWID";
// The game and `stompolis prefs` may touch the file at once, each holding the lock for one tiny transaction; a
// short wait rides that out. A lock held longer than this means something else is wrong, and the game would
// rather lose one write than freeze.
constexpr int kBusyTimeoutMs = 250;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Null on failure; sqlite3_errmsg(db) says why.
Stmt Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    return Stmt(raw);
}

bool Exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A default-constructed view has a null data pointer, which SQLite would bind as NULL rather than "".
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                           : std::string();
}

std::string FloatText(float value) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

using Value = std::variant<std::int64_t, double, std::string>;  // the same type as PrefStore::Value

// The table only admits these three storage classes.
Value ReadValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt, column);
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, column);
        default:
            return ColumnText(stmt, column);
    }
}

PrefStore::Entry ToEntry(std::string key, Value value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return {std::move(key), PrefStore::Type::Int, std::to_string(*i)};
    }
    if (const auto* f = std::get_if<double>(&value)) {
        return {std::move(key), PrefStore::Type::Float, FloatText(static_cast<float>(*f))};
    }
    return {std::move(key), PrefStore::Type::String, std::move(std::get<std::string>(value))};
}

std::string Quoted(std::string_view key) { return "'" + std::string(key) + "'"; }

struct Header {
    int applicationId = 0;
    int version = 0;
    int objects = 0;  // tables, indexes, views, triggers
};

int ReadHeader(sqlite3* db, Header* header) {
    Stmt stmt = Prepare(db,
                        "SELECT (SELECT application_id FROM pragma_application_id),"
                        " (SELECT user_version FROM pragma_user_version),"
                        " (SELECT count(*) FROM sqlite_schema)");
    if (!stmt) return sqlite3_errcode(db);
    int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc;
    header->applicationId = sqlite3_column_int(stmt.get(), 0);
    header->version = sqlite3_column_int(stmt.get(), 1);
    header->objects = sqlite3_column_int(stmt.get(), 2);
    return SQLITE_OK;
}

constexpr const char* kNotADatabase = "not a preference store (file is not a database)";

// Why opening failed, in words for the player. Any first access to the file can be the one that finds it is not
// a database, so every step of Open reports through here.
std::string OpenFailure(sqlite3* db) {
    return sqlite3_errcode(db) == SQLITE_NOTADB ? kNotADatabase : sqlite3_errmsg(db);
}

// Empty when `file` is missing, zero-length, or looks like an SQLite database; otherwise why it cannot be a store.
// SQLite itself takes a file too short to hold its header for an empty database and writes over it, so the
// bytes are checked here before SQLite sees the file. `*layOut` says whether Open may create the table.
std::string CheckFile(const fs::path& file, bool* layOut) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    *layOut = status.type() == fs::file_type::not_found;
    if (*layOut) return {};
    if (ec) return ec.message();
    if (fs::is_directory(status)) return "it is a folder, not a file";
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return ec.message();
    // Zero bytes is what our own first open leaves if it is cut short before the table is laid out.
    *layOut = size == 0;
    if (*layOut) return {};
    // Any real database is at least one page, and a page is at least 512 bytes.
    constexpr char kMagic[16] = "SQLite format 3";
    char head[sizeof kMagic] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read the file";
    if (size < 512 || !in.read(head, sizeof head) || std::memcmp(head, kMagic, sizeof kMagic) != 0) {
        return kNotADatabase;
    }
    return {};
}

bool IsBlank(const Header& header) { return header.applicationId == 0 && header.version == 0 && header.objects == 0; }

// Lays out a brand-new (or zero-length) file. Another process may be starting on the same new file, so the
// blank check is repeated under the write lock and only one of them creates the table.
std::string CreateSchema(sqlite3* db) {
    if (!Exec(db, "BEGIN IMMEDIATE")) return OpenFailure(db);
    Header header;
    bool ok = ReadHeader(db, &header) == SQLITE_OK;
    if (ok && IsBlank(header)) {
        ok = Exec(db, kCreateTable) && Exec(db, "PRAGMA application_id = " + std::to_string(kApplicationId)) &&
             Exec(db, "PRAGMA user_version = " + std::to_string(kSchemaVersion));
    }
    if (ok && Exec(db, "COMMIT")) return {};
    std::string why = OpenFailure(db);
    Exec(db, "ROLLBACK");
    return why;
}

// Empty when `db` holds a store this build can use; otherwise why not. Writes nothing unless `layOut` is set and
// the database is blank.
std::string CheckSchema(sqlite3* db, bool layOut) {
    Header header;
    int rc = ReadHeader(db, &header);
    if (rc == SQLITE_OK && IsBlank(header) && layOut) {
        if (std::string why = CreateSchema(db); !why.empty()) return why;
        rc = ReadHeader(db, &header);
    }
    if (rc != SQLITE_OK) return OpenFailure(db);
    if (header.applicationId != kApplicationId) {
        return "not a preference store (database belongs to another program)";
    }
    if (header.version > kSchemaVersion) {
        return "written by a newer Stompolis (store version " + std::to_string(header.version) +
               ", this build reads up to " + std::to_string(kSchemaVersion) + ")";
    }
    if (header.version < kSchemaVersion) {
        // No older layout has shipped; migrations from one go here.
        return "damaged preference store (unknown store version " + std::to_string(header.version) + ")";
    }
    return {};
}

// Rollback journal with synchronous=FULL: each commit is synced before it returns and a crash mid-write is
// undone from the journal on the next open. Preference writes are rare and tiny, so the extra syncs cost nothing
// that matters, and unlike WAL no -wal/-shm files linger beside the store.
std::string Configure(sqlite3* db, bool layOut) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!Exec(db, "PRAGMA synchronous = FULL")) return OpenFailure(db);
    if (std::string why = CheckSchema(db, layOut); !why.empty()) return why;
    // Set only once the file is known to be ours: leaving WAL mode rewrites the header.
    if (!Exec(db, "PRAGMA journal_mode = DELETE")) return OpenFailure(db);
    return {};
}

PrefStore* g_current = nullptr;

}  // namespace

void PrefStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close(db); }

PrefStore::PrefStore(Db db, fs::path file) : db_(std::move(db)), file_(std::move(file)) {}

PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::Open(const fs::path& file, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<PrefStore> {
        if (error != nullptr) *error = "cannot use " + file.string() + ": " + why;
        return nullptr;
    };
    bool layOut = false;
    if (std::string why = CheckFile(file, &layOut); !why.empty()) return fail(why);
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return fail("cannot create folder " + file.parent_path().string() + " (" + ec.message() + ")");
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) return fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    if (std::string why = Configure(db.get(), layOut); !why.empty()) return fail(why);
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(db), file));
}

std::unique_ptr<PrefStore> PrefStore::OpenInMemory() {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK || !CheckSchema(db.get(), true).empty()) return nullptr;
    return std::unique_ptr<PrefStore>(new PrefStore(std::move(db), {}));
}

bool PrefStore::Fail(const std::string& what) const {
    lastError_ = what + ": " + sqlite3_errmsg(db_.get());
    return false;
}

std::optional<PrefStore::Value> PrefStore::Lookup(std::string_view key) const {
    Stmt stmt = Prepare(db_.get(), "SELECT value FROM prefs WHERE key = ?1");
    if (!stmt || !BindText(stmt.get(), 1, key)) {
        Fail("cannot read " + Quoted(key));
        return std::nullopt;
    }
    int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) return ReadValue(stmt.get(), 0);
    if (rc != SQLITE_DONE) Fail("cannot read " + Quoted(key));
    return std::nullopt;
}

int PrefStore::GetInt(std::string_view key, int def) const {
    std::optional<Value> value = Lookup(key);
    const std::int64_t* stored = value ? std::get_if<std::int64_t>(&*value) : nullptr;
    // Only a hand-edited file can hold an integer wider than int.
    if (stored == nullptr || *stored < std::numeric_limits<int>::min() || *stored > std::numeric_limits<int>::max()) {
        return def;
    }
    return static_cast<int>(*stored);
}

float PrefStore::GetFloat(std::string_view key, float def) const {
    std::optional<Value> value = Lookup(key);
    const double* stored = value ? std::get_if<double>(&*value) : nullptr;
    return stored != nullptr ? static_cast<float>(*stored) : def;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
    std::optional<Value> value = Lookup(key);
    std::string* stored = value ? std::get_if<std::string>(&*value) : nullptr;
    return stored != nullptr ? std::move(*stored) : std::string(def);
}

bool PrefStore::HasKey(std::string_view key) const { return Lookup(key).has_value(); }

std::optional<PrefStore::Entry> PrefStore::Find(std::string_view key) const {
    std::optional<Value> value = Lookup(key);
    if (!value) return std::nullopt;
    return ToEntry(std::string(key), std::move(*value));
}

std::vector<PrefStore::Entry> PrefStore::List() const {
    std::vector<Entry> entries;
    Stmt stmt = Prepare(db_.get(), "SELECT key, value FROM prefs ORDER BY key");
    if (!stmt) {
        Fail("cannot list preferences");
        return entries;
    }
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        entries.push_back(ToEntry(ColumnText(stmt.get(), 0), ReadValue(stmt.get(), 1)));
    }
    if (rc != SQLITE_DONE) Fail("cannot list preferences");
    return entries;
}

bool PrefStore::Put(std::string_view key, const Value& value) {
    // A single statement in autocommit mode is its own transaction.
    Stmt stmt = Prepare(db_.get(),
                        "INSERT INTO prefs (key, value) VALUES (?1, ?2)"
                        " ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    if (!stmt || !BindText(stmt.get(), 1, key)) return Fail("cannot save " + Quoted(key));
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(stmt.get(), 2, *i);
    } else if (const auto* f = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(stmt.get(), 2, *f);
    } else {
        rc = BindText(stmt.get(), 2, std::get<std::string>(value)) ? SQLITE_OK : SQLITE_ERROR;
    }
    if (rc != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_DONE) return Fail("cannot save " + Quoted(key));
    return true;
}

bool PrefStore::SetInt(std::string_view key, int value) { return Put(key, Value(std::int64_t{value})); }

bool PrefStore::SetFloat(std::string_view key, float value) {
    // SQLite would store NaN as NULL, which is no float at all.
    if (std::isnan(value)) {
        lastError_ = "cannot save " + Quoted(key) + ": NaN is not a storable number";
        return false;
    }
    return Put(key, Value(static_cast<double>(value)));
}

bool PrefStore::SetString(std::string_view key, std::string_view value) { return Put(key, Value(std::string(value))); }

bool PrefStore::DeleteKey(std::string_view key) {
    Stmt stmt = Prepare(db_.get(), "DELETE FROM prefs WHERE key = ?1");
    if (!stmt || !BindText(stmt.get(), 1, key) || sqlite3_step(stmt.get()) != SQLITE_DONE) {
        return Fail("cannot delete " + Quoted(key));
    }
    return true;
}

std::optional<std::size_t> PrefStore::DeleteAll() {
    Stmt stmt = Prepare(db_.get(), "DELETE FROM prefs");
    if (!stmt || sqlite3_step(stmt.get()) != SQLITE_DONE) {
        Fail("cannot delete preferences");
        return std::nullopt;
    }
    return static_cast<std::size_t>(sqlite3_changes64(db_.get()));
}

namespace Prefs {

void Use(PrefStore* store) { g_current = store; }
PrefStore* Current() { return g_current; }

int GetInt(std::string_view key, int def) { return g_current ? g_current->GetInt(key, def) : def; }
float GetFloat(std::string_view key, float def) { return g_current ? g_current->GetFloat(key, def) : def; }
std::string GetString(std::string_view key, std::string_view def) {
    return g_current ? g_current->GetString(key, def) : std::string(def);
}
bool HasKey(std::string_view key) { return g_current && g_current->HasKey(key); }
bool SetInt(std::string_view key, int value) { return g_current && g_current->SetInt(key, value); }
bool SetFloat(std::string_view key, float value) { return g_current && g_current->SetFloat(key, value); }
bool SetString(std::string_view key, std::string_view value) { return g_current && g_current->SetString(key, value); }
bool DeleteKey(std::string_view key) { return g_current && g_current->DeleteKey(key); }
std::optional<std::size_t> DeleteAll() { return g_current ? g_current->DeleteAll() : std::nullopt; }

}  // namespace Prefs

fs::path DefaultDataDir() {
    // Base-directory rules: a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "stompolis";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / "stompolis";
    }
    return {};
}

fs::path StoreFile(const fs::path& dataDir) { return dataDir / "prefs.sqlite"; }

}  // namespace engine
