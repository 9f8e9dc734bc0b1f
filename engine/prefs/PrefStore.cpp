#include "engine/prefs/PrefStore.hpp"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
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

// Infinity converts to a float; a finite double beyond float's range does not (undefined behaviour).
bool FitsFloat(double d) { return !std::isfinite(d) || std::fabs(d) <= std::numeric_limits<float>::max(); }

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
        return {std::move(key), PrefStore::Type::Float,
                FitsFloat(*f) ? FloatText(static_cast<float>(*f)) : std::to_string(*f)};
    }
    return {std::move(key), PrefStore::Type::String, std::move(std::get<std::string>(value))};
}

std::string Quoted(std::string_view key) { return "'" + std::string(key) + "'"; }

struct Header {
    int applicationId = 0;
    int version = 0;
    int objects = 0;        // tables, indexes, views, triggers
    bool hasTable = false;  // our "prefs" table
};

int ReadHeader(sqlite3* db, Header* header) {
    Stmt stmt = Prepare(db,
                        "SELECT (SELECT application_id FROM pragma_application_id),"
                        " (SELECT user_version FROM pragma_user_version),"
                        " (SELECT count(*) FROM sqlite_schema),"
                        " (SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs')");
    if (!stmt) return sqlite3_errcode(db);
    int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc;
    header->applicationId = sqlite3_column_int(stmt.get(), 0);
    header->version = sqlite3_column_int(stmt.get(), 1);
    header->objects = sqlite3_column_int(stmt.get(), 2);
    header->hasTable = sqlite3_column_int(stmt.get(), 3) > 0;
    return SQLITE_OK;
}

constexpr const char* kNotADatabase = "not a preference store (file is not a database)";

// Why opening failed, in words for the player. Any first access to the file can be the one that finds it is not
// a database, so every step of Open reports through here.
std::string OpenFailure(sqlite3* db) {
    if (sqlite3_errcode(db) == SQLITE_NOTADB) return kNotADatabase;
    if (sqlite3_errcode(db) == SQLITE_CORRUPT)
        return std::string("damaged preference store (") + sqlite3_errmsg(db) + ")";
    return sqlite3_errmsg(db);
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
    if (!header.hasTable) return "damaged preference store (its table is missing)";
    return {};
}

// SQLite's quick check reads every page of the file (without cross-checking indexes), which for a store of a
// few keys is well under a millisecond. A file cut short or overwritten in the middle fails it, where the
// header checks above pass.
std::string CheckIntegrity(sqlite3* db) {
    Stmt stmt = Prepare(db, "PRAGMA quick_check(1)");
    if (!stmt) return OpenFailure(db);
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return OpenFailure(db);
    std::string result = ColumnText(stmt.get(), 0);
    if (result == "ok") return {};
    // SQLite's report spans lines ("*** in database main ***\nPage 5: ..."); one line reads better in a log.
    if (result.rfind("*** in database main ***\n", 0) == 0) result.erase(0, 25);
    std::replace(result.begin(), result.end(), '\n', ' ');
    return "damaged preference store (" + result + ")";
}

// Write-ahead log with synchronous=NORMAL: a commit appends to the log without waiting for the disk, so the
// writes at a level's end cost the frame almost nothing; a crash of the program loses nothing committed, and a
// power cut can lose only the last commits, never tear the file. The log is folded back into the file and removed
// when the store closes. Older builds switch such a file back to a rollback journal when they open it.
std::string Configure(sqlite3* db, bool layOut) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (std::string why = CheckSchema(db, layOut); !why.empty()) return why;
    if (std::string why = CheckIntegrity(db); !why.empty()) return why;
    // Set only once the file is known to be ours: entering WAL mode rewrites the header. A file we may read but
    // not write stays as it is; its writes then fail and say so.
    if (!Exec(db, "PRAGMA journal_mode = WAL") && (sqlite3_errcode(db) & 0xff) != SQLITE_READONLY)
        return OpenFailure(db);
    if (!Exec(db, "PRAGMA synchronous = NORMAL")) return OpenFailure(db);
    return {};
}

// Why a commit failed, in the player's words: "Progress is not being saved: <this>".
std::string ReasonForPlayer(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "disk full";
        case SQLITE_READONLY:
            return "the save file is read-only";
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "no permission to write the save file";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "the save file is in use by another program";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_ERROR:  // a table gone missing under us
            return "the save file is damaged";
        case SQLITE_IOERR:
            return "the disk cannot be written";
        case SQLITE_CANTOPEN:
            return "the save file cannot be opened";
        case SQLITE_NOMEM:
            return "out of memory";
        default:
            return sqlite3_errstr(code);
    }
}

// Whether this process may change `file` and its folder (where SQLite keeps its log).
bool Writable(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    return access(file.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0;
}

// No block left for an ordinary user on the disk holding `file`.
bool DiskFull(const fs::path& file) {
    struct statvfs st {};
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    return statvfs(folder.c_str(), &st) == 0 && st.f_bavail == 0;
}

PrefStore::Db OpenImmutable(const fs::path& file) {
    // A URI path: '%', '?' and '#' would end or change it, so they are escaped.
    std::string uri = "file:";
    for (const char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 15];
            uri += hex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    uri += "?mode=ro&immutable=1";
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    PrefStore::Db db(raw);
    if (rc != SQLITE_OK) db.reset();
    return db;
}

PrefStore* g_current = nullptr;

}  // namespace

void PrefStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close(db); }

PrefStore::PrefStore(Db db, fs::path file) : db_(std::move(db)), file_(std::move(file)) {}

PrefStore::~PrefStore() {
    // What is still queued gets one last try; what fails now is lost with the process anyway, and nobody is
    // left to tell.
    onFailure_ = nullptr;
    if (!pending_.empty() || cleared_) {
        retryDue_ = true;
        Commit();
    }
}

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
    std::string why =
        rc != SQLITE_OK ? (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)) : Configure(db.get(), layOut);
    if (why.empty()) return std::unique_ptr<PrefStore>(new PrefStore(std::move(db), file));
    // A store in WAL mode on a read-only or full disk cannot make its log and shared-memory files, so SQLite will
    // not open it the usual way. Nothing can change the file there, so it is read as immutable: the saved
    // progress shows, and every write fails and says why.
    const bool full = DiskFull(file);
    if (!layOut && (full || !Writable(file))) {
        db = OpenImmutable(file);
        if (db && CheckSchema(db.get(), false).empty() && CheckIntegrity(db.get()).empty()) {
            std::unique_ptr<PrefStore> store(new PrefStore(std::move(db), file));
            store->readOnlyReason_ = full ? "disk full" : "the save file is read-only";
            return store;
        }
    }
    return fail(why);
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

std::optional<PrefStore::Value> PrefStore::LookupStored(std::string_view key) const {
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

std::optional<PrefStore::Value> PrefStore::Lookup(std::string_view key) const {
    // What this run wrote and has not yet stored is the value it sees.
    if (const auto it = pending_.find(key); it != pending_.end()) return it->second;
    if (cleared_) return std::nullopt;
    return LookupStored(key);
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
    // Only a hand-edited file can hold a finite real beyond float's range; converting it would be undefined.
    if (stored == nullptr || !FitsFloat(*stored)) return def;
    return static_cast<float>(*stored);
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
    std::map<std::string, Value, std::less<>> merged;
    if (!cleared_) {
        Stmt stmt = Prepare(db_.get(), "SELECT key, value FROM prefs ORDER BY key");
        if (!stmt) {
            Fail("cannot list preferences");
        } else {
            int rc;
            while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
                merged.emplace(ColumnText(stmt.get(), 0), ReadValue(stmt.get(), 1));
            if (rc != SQLITE_DONE) Fail("cannot list preferences");
        }
    }
    for (const auto& [key, value] : pending_) {
        if (value)
            merged[key] = *value;
        else
            merged.erase(key);
    }
    std::vector<Entry> entries;
    entries.reserve(merged.size());
    // std::map orders std::string keys bytewise, as SQLite's BINARY collation does.
    for (auto& [key, value] : merged) entries.push_back(ToEntry(key, std::move(value)));
    return entries;
}

bool PrefStore::Queue(std::string_view key, std::optional<Value> value) {
    pending_.insert_or_assign(std::string(key), std::move(value));
    retryDue_ = true;
    return deferred_ || Commit();
}

bool PrefStore::Commit() {
    if (pending_.empty() && !cleared_) return true;
    if (!retryDue_) return false;
    retryDue_ = false;
    sqlite3* db = db_.get();
    auto failed = [&](const std::string& what) {
        const int code = sqlite3_extended_errcode(db);
        Fail(what);
        if (sqlite3_get_autocommit(db) == 0) Exec(db, "ROLLBACK");
        const bool first = writeFailure_.empty();
        writeFailure_ = readOnlyReason_.empty() ? ReasonForPlayer(code) : readOnlyReason_;
        if (first && onFailure_) onFailure_(writeFailure_, lastError_);
        return false;
    };
    // One name for the messages: the key, when a single change is waiting.
    const std::string what = pending_.size() == 1 && !cleared_ ? "cannot save " + Quoted(pending_.begin()->first)
                                                               : "cannot save preferences";
    if (!Exec(db, "BEGIN IMMEDIATE")) return failed(what);
    if (cleared_ && !Exec(db, "DELETE FROM prefs")) return failed("cannot delete preferences");
    Stmt upsert = Prepare(db,
                          "INSERT INTO prefs (key, value) VALUES (?1, ?2)"
                          " ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    Stmt remove = Prepare(db, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert || !remove) return failed(what);
    for (const auto& [key, value] : pending_) {
        sqlite3_stmt* stmt = value ? upsert.get() : remove.get();
        sqlite3_reset(stmt);
        int rc = BindText(stmt, 1, key) ? SQLITE_OK : SQLITE_ERROR;
        if (rc == SQLITE_OK && value) {
            if (const auto* i = std::get_if<std::int64_t>(&*value)) {
                rc = sqlite3_bind_int64(stmt, 2, *i);
            } else if (const auto* f = std::get_if<double>(&*value)) {
                rc = sqlite3_bind_double(stmt, 2, *f);
            } else {
                rc = BindText(stmt, 2, std::get<std::string>(*value)) ? SQLITE_OK : SQLITE_ERROR;
            }
        }
        if (rc != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE)
            return failed(value ? "cannot save " + Quoted(key) : "cannot delete " + Quoted(key));
    }
    upsert.reset();
    remove.reset();
    if (!Exec(db, "COMMIT")) return failed(what);
    pending_.clear();
    cleared_ = false;
    writeFailure_.clear();
    return true;
}

bool PrefStore::SetInt(std::string_view key, int value) { return Queue(key, Value(std::int64_t{value})); }

bool PrefStore::SetFloat(std::string_view key, float value) {
    // SQLite would store NaN as NULL, which is no float at all.
    if (std::isnan(value)) {
        lastError_ = "cannot save " + Quoted(key) + ": NaN is not a storable number";
        return false;
    }
    return Queue(key, Value(static_cast<double>(value)));
}

bool PrefStore::SetString(std::string_view key, std::string_view value) {
    return Queue(key, Value(std::string(value)));
}

bool PrefStore::DeleteKey(std::string_view key) { return Queue(key, std::nullopt); }

std::optional<std::size_t> PrefStore::DeleteAll() {
    const std::size_t count = List().size();
    pending_.clear();
    cleared_ = true;
    retryDue_ = true;
    if (!deferred_ && !Commit()) return std::nullopt;
    return count;
}

void PrefStore::SetDeferred(bool deferred) {
    deferred_ = deferred;
    if (!deferred_) Commit();
}

bool PrefStore::Flush() {
    Commit();
    return pending_.empty() && !cleared_;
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
bool Flush() { return g_current == nullptr || g_current->Flush(); }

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
