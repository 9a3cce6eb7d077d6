#include "platform/engine/PlayerPrefs.hpp"

#include "platform/engine/Log.hpp"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace sr {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int32_t, float, std::string>;

constexpr const char* kFileName = "prefs.sqlite";
// Only another program (the sqlite3 shell) ever holds the file; a save on pause
// should not hang on it for long.
constexpr int kBusyTimeoutMs = 250;
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct Store {
    std::unordered_map<std::string, Value> values;
    std::unordered_set<std::string> dirty; // keys set or deleted since the last good Save
    bool clearAll = false;                 // DeleteAll since the last good Save
    bool lastSaveFailed = false;
    std::string path;                      // empty: Open never called (memory only)
    sqlite3* db = nullptr;                 // null after Open: file unusable this run
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
};

Store& TheStore() {
    static Store store;
    return store;
}

enum class OpenOutcome { Ok, Damaged, Unavailable };

struct Opened {
    OpenOutcome outcome = OpenOutcome::Unavailable;
    std::string reason;
    sqlite3* db = nullptr;
    std::unordered_map<std::string, Value> values;
    int skippedRows = 0;
    std::string firstSkippedKey;
};

bool IsDamageCode(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// One statement that returns rows, collected as text (PRAGMAs and schema queries).
struct TextRows {
    int rc = SQLITE_OK;
    std::vector<std::vector<std::string>> rows;
};

TextRows QueryText(sqlite3* db, const char* sql) {
    TextRows result;
    sqlite3_stmt* stmt = nullptr;
    result.rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (result.rc != SQLITE_OK) return result;
    while ((result.rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const unsigned char* text = sqlite3_column_text(stmt, c);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        result.rows.push_back(std::move(row));
    }
    if (result.rc == SQLITE_DONE) result.rc = SQLITE_OK;
    sqlite3_finalize(stmt);
    return result;
}

// The columns the game writes, in order, with key as the only primary key.
bool TableHasOurShape(const TextRows& info) {
    // table_info rows: cid, name, type, notnull, dflt_value, pk
    static const char* kNames[] = {"key", "type", "value"};
    if (info.rows.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<std::string>& col = info.rows[i];
        if (col.size() < 6 || col[1] != kNames[i]) return false;
        if ((col[5] != "0") != (i == 0)) return false;
    }
    return true;
}

Opened Fail(Opened& o, OpenOutcome outcome, std::string reason) {
    o.outcome = outcome;
    o.reason = std::move(reason);
    if (o.db) sqlite3_close_v2(o.db);
    o.db = nullptr;
    o.values.clear();
    return std::move(o);
}

Opened FailOn(Opened& o, int rc) {
    return Fail(o, IsDamageCode(rc) ? OpenOutcome::Damaged : OpenOutcome::Unavailable,
                sqlite3_errmsg(o.db));
}

// Reads one row into `out`; false when the value cannot be read as its type.
bool ReadRow(sqlite3_stmt* stmt, std::string& key, Value& out) {
    key.clear();
    const unsigned char* keyText = sqlite3_column_text(stmt, 0);
    if (!keyText) return false;
    key.assign(reinterpret_cast<const char*>(keyText), size_t(sqlite3_column_bytes(stmt, 0)));
    const unsigned char* typeText = sqlite3_column_text(stmt, 1);
    const std::string type = typeText ? reinterpret_cast<const char*>(typeText) : "";
    const int storage = sqlite3_column_type(stmt, 2);
    if (type == "int") {
        if (storage != SQLITE_INTEGER) return false;
        const int64_t v = sqlite3_column_int64(stmt, 2);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
        out = int32_t(v);
        return true;
    }
    if (type == "float") {
        // SQLite keeps NaN as NULL, so NULL is how a NaN comes back.
        if (storage == SQLITE_NULL) out = std::numeric_limits<float>::quiet_NaN();
        else if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) out = float(sqlite3_column_double(stmt, 2));
        else return false;
        return true;
    }
    if (type == "string") {
        if (storage != SQLITE_TEXT && storage != SQLITE_BLOB) return false;
        const void* bytes = storage == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, 2))
                                                   : sqlite3_column_blob(stmt, 2);
        const int size = sqlite3_column_bytes(stmt, 2);
        out = std::string(bytes ? static_cast<const char*>(bytes) : "", size_t(size));
        return true;
    }
    return false;
}

// Opens, checks and reads the file. Damaged means the file itself is bad and may be
// moved aside; Unavailable means it could not be used now (locks, permissions, I/O)
// and must be left alone.
Opened TryOpen(const std::string& path) {
    Opened o;
    int rc = sqlite3_open_v2(path.c_str(), &o.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(o, OpenOutcome::Unavailable, o.db ? sqlite3_errmsg(o.db) : "out of memory");
    sqlite3_busy_timeout(o.db, kBusyTimeoutMs);
    // Until the file has passed the checks, closing must not fold its log into it:
    // a damaged file is moved aside exactly as it was found.
    sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // quick_check reads every page, so a torn or overwritten file shows here and not
    // halfway through a game. The file is a few pages: the cost is small.
    const TextRows check = QueryText(o.db, "PRAGMA quick_check(1)");
    if (check.rc != SQLITE_OK) return FailOn(o, check.rc);
    if (check.rows.empty() || check.rows[0].empty() || check.rows[0][0] != "ok") {
        std::string first = check.rows.empty() || check.rows[0].empty() ? "no answer" : check.rows[0][0];
        for (char& c : first) {
            if (c == '\n') c = ' '; // the warning stays one line
        }
        return Fail(o, OpenOutcome::Damaged, "integrity check: " + first);
    }

    const TextRows kind = QueryText(o.db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE");
    if (kind.rc != SQLITE_OK) return FailOn(o, kind.rc);
    const bool haveTable = !kind.rows.empty();
    if (haveTable) {
        if (kind.rows[0].empty() || kind.rows[0][0] != "table") {
            return Fail(o, OpenOutcome::Damaged, "prefs is not a table");
        }
        const TextRows info = QueryText(o.db, "PRAGMA table_info(prefs)");
        if (info.rc != SQLITE_OK) return FailOn(o, info.rc);
        if (!TableHasOurShape(info)) return Fail(o, OpenOutcome::Damaged, "the prefs table has the wrong columns");
    }

    // WAL: a commit is one append to the log, atomic under a kill or a power cut;
    // synchronous=FULL syncs the log at every commit so a finished Save also
    // survives a power cut. A read-only file stays in its old mode, which is fine:
    // nothing is written to it anyway.
    sqlite3_exec(o.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    rc = sqlite3_exec(o.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return FailOn(o, rc);

    if (!haveTable) {
        rc = sqlite3_exec(o.db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)", nullptr,
                          nullptr, nullptr);
        if (rc != SQLITE_OK) return FailOn(o, rc);
    }

    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(o.db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return FailOn(o, rc);
    std::string key;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Value value = 0;
        if (ReadRow(stmt, key, value)) {
            o.values[key] = std::move(value);
        } else {
            if (o.skippedRows++ == 0) o.firstSkippedKey = key;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return FailOn(o, rc);
    sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    o.outcome = OpenOutcome::Ok;
    return o;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the damaged file (and its log files, which must never meet a fresh
// file) to a name no earlier damaged file has. Returns the new name, or empty.
std::string MoveAside(const std::string& path, std::string& error) {
    const std::string stem = path + ".damaged-" + TimeStamp();
    std::string target = stem;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) && n < 100; ++n) target = stem + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : kCompanions) {
        const std::string companion = path + suffix;
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, target + suffix, ec);
        if (ec) fs::remove(companion, ec);
    }
    return target;
}

void Finalize(Store& s) {
    sqlite3_finalize(s.upsert);
    sqlite3_finalize(s.remove);
    s.upsert = nullptr;
    s.remove = nullptr;
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

void Dirty(const std::string& key) { TheStore().dirty.insert(key); }

template <typename T>
void Set(const std::string& key, T value) {
    Store& s = TheStore();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (const T* old = std::get_if<T>(&it->second); old && *old == value) return; // nothing to write
        it->second = std::move(value);
    } else {
        s.values.emplace(key, std::move(value));
    }
    Dirty(key);
}

template <typename T>
const T* Find(const std::string& key) {
    Store& s = TheStore();
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

int BindValue(sqlite3_stmt* stmt, const Value& value) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
        return sqlite3_bind_int(stmt, 3, *i);
    }
    if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_text(stmt, 2, "float", -1, SQLITE_STATIC);
        return std::isnan(*f) ? sqlite3_bind_null(stmt, 3) : sqlite3_bind_double(stmt, 3, double(*f));
    }
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_text(stmt, 2, "string", -1, SQLITE_STATIC);
    return sqlite3_bind_text(stmt, 3, text.data(), int(text.size()), SQLITE_STATIC);
}

int StepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

// The body of one save transaction; returns the first error.
int WriteChanges(Store& s) {
    if (s.clearAll) {
        const int rc = sqlite3_exec(s.db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    for (const std::string& key : s.dirty) {
        auto it = s.values.find(key);
        sqlite3_stmt* stmt = it == s.values.end() ? s.remove : s.upsert;
        sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (it != s.values.end()) BindValue(stmt, it->second);
        const int rc = StepOnce(stmt);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

} // namespace

bool PlayerPrefs::Open(const std::string& dataDir) {
    Close();
    Store& s = TheStore();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    s.path = (fs::path(dataDir) / kFileName).string();

    Opened o = TryOpen(s.path);
    if (o.outcome == OpenOutcome::Damaged) {
        std::string error;
        const std::string movedTo = MoveAside(s.path, error);
        if (movedTo.empty()) {
            Log::Warning("prefs: " + s.path + " is damaged (" + o.reason + ") and could not be moved aside (" + error +
                         "); leaving it untouched, preferences are kept in memory only this run");
            return false;
        }
        Log::Warning("prefs: " + s.path + " is damaged (" + o.reason + "); moved it aside as " + movedTo +
                     " and started a fresh store");
        o = TryOpen(s.path);
    }
    if (o.outcome != OpenOutcome::Ok) {
        Log::Warning("prefs: cannot use " + s.path + " (" + o.reason +
                     "); preferences are kept in memory only this run");
        return false;
    }
    if (o.skippedRows > 0) {
        Log::Warning("prefs: skipped " + std::to_string(o.skippedRows) + " unreadable row(s) in " + s.path +
                     ", the first with key '" + o.firstSkippedKey + "'");
    }

    s.db = o.db;
    s.values = std::move(o.values);
    s.dirty.clear();
    s.clearAll = false;
    const int rc1 = sqlite3_prepare_v3(s.db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                                       SQLITE_PREPARE_PERSISTENT, &s.upsert, nullptr);
    const int rc2 = sqlite3_prepare_v3(s.db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                                       &s.remove, nullptr);
    if (rc1 != SQLITE_OK || rc2 != SQLITE_OK) {
        Log::Warning("prefs: cannot use " + s.path + " (" + sqlite3_errmsg(s.db) +
                     "); preferences are kept in memory only this run");
        Finalize(s);
        return false;
    }
    return true;
}

void PlayerPrefs::Close(bool save) {
    Store& s = TheStore();
    if (s.db && save) Save();
    Finalize(s);
    s.values.clear();
    s.dirty.clear();
    s.clearAll = false;
    s.lastSaveFailed = false;
    s.path.clear();
}

bool PlayerPrefs::LastSaveFailed() { return TheStore().lastSaveFailed; }

bool PlayerPrefs::IsOpen() { return TheStore().db != nullptr; }
std::string PlayerPrefs::Path() { return TheStore().path; }

void PlayerPrefs::SetInt(const std::string& key, int32_t value) { Set<int32_t>(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set<float>(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set<std::string>(key, value); }

int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    const int32_t* v = Find<int32_t>(key);
    return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) { return TheStore().values.count(key) > 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    TheStore().values.erase(key);
    // Marked even when memory had no such key: a row skipped at Open as unreadable
    // goes too.
    Dirty(key);
}

void PlayerPrefs::DeleteAll() {
    Store& s = TheStore();
    s.values.clear();
    s.dirty.clear();
    s.clearAll = true;
}

bool PlayerPrefs::Save() {
    Store& s = TheStore();
    if (s.path.empty()) return true; // memory only by design
    if (!s.db) {
        Log::Error("prefs: not saved, " + s.path + " could not be used this run");
        s.lastSaveFailed = true;
        return false;
    }
    if (s.dirty.empty() && !s.clearAll) return true;

    int rc = sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = WriteChanges(s);
    if (rc == SQLITE_OK) rc = sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        s.dirty.clear();
        s.clearAll = false;
        s.lastSaveFailed = false;
        return true;
    }
    s.lastSaveFailed = true;
    const std::string error = sqlite3_errmsg(s.db);
    if (!sqlite3_get_autocommit(s.db)) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::Error("prefs: could not save to " + s.path + " (" + error +
               "); the values stay in memory and the next save writes them again");
    return false;
}

} // namespace sr
