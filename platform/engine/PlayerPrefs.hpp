// The engine's key-value preference store: ints, floats and strings by key, the one
// place the player's progress lives between runs. Owns the in-memory table of
// values and the SQLite file <data dir>/prefs.sqlite behind it. Game code calls the
// static Set/Get functions (the progress record's DB component above all, through
// PlayerPrefsX for bools and arrays); the engine calls Open at start-up, Save when
// the application pauses, resumes or quits, and Close at shutdown. Not for bulk or
// binary data, and main thread only (no locking).
//
// On disk: table prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value), type being
// 'int', 'float' or 'string', so the sqlite3 shell can read and fix a player's file.
// The file runs in WAL mode with synchronous=FULL: every Save is one transaction,
// and a commit is a single append to the log, so a killed process or a power cut
// leaves either the whole previous save or the whole new one, never a mix, and a
// Save that returned true survives a power cut too.
//
// Rules:
//  - Reads never touch the disk: Open loads every row into memory; Get* is a map
//    lookup. Set*/Delete* change memory only; Save writes what changed since the
//    last successful Save. Unsaved changes die with the process.
//  - Before Open (and after Close) the store is memory only and Save is a no-op that
//    returns true; tests of other modules rely on this.
//  - A value of another type than the one asked for reads as the default, as does
//    a missing key. Setting a key with another type replaces it.
//  - A damaged file (not a database, failing quick_check, or a prefs table of the
//    wrong shape) is renamed to prefs.sqlite.damaged-YYYYMMDD-HHMMSS (local time),
//    its -wal/-shm/-journal companions along with it, and a fresh store starts; one
//    warning names the file. Rows that cannot be read as their type are skipped
//    with one warning and left in the file.
//  - A failed Save (disk full, read-only file, locked by another program) logs one
//    error, rolls back, keeps every value in memory and returns false; the next Save
//    writes all of it again.
#pragma once

#include <cstdint>
#include <string>

namespace sr {

class PlayerPrefs {
public:
    // Loads <dataDir>/prefs.sqlite (created, along with dataDir, if missing) and
    // replaces whatever the memory-only store held. An open store is closed (and
    // saved) first. Returns false when no file could be used; the store then stays
    // memory only for this run and every Save reports failure.
    static bool Open(const std::string& dataDir);
    // Saves pending changes (unless told not to: a run ending as if killed), closes
    // the file and empties the in-memory table, so the store is memory only again.
    static void Close(bool save = true);
    // True while a file backs the store.
    static bool IsOpen();
    // The file Open used (empty before Open).
    static std::string Path();

    static void SetInt(const std::string& key, int32_t value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static void SetString(const std::string& key, const std::string& value);
    // Returns a copy; the stored text can change on the next Set.
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key); // any type
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes every change since the last successful Save in one transaction.
    // Cost: one commit (one fsync of the log) when something changed; nothing
    // otherwise. True when the file now holds the in-memory values.
    static bool Save();
    // True when the last Save that had something to write failed, until one
    // succeeds (the game tells the player while this holds).
    static bool LastSaveFailed();
};

} // namespace sr
