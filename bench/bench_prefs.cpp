// Cost of saving the progress record: Save of 30 changed keys (ints, floats and
// array strings, the shape of the real record) in one transaction, against a
// baseline measured in the same run: the same 30 rows written straight through
// SQLite with the same file settings (WAL, synchronous=FULL) and a prepared
// statement. The `vs_raw` counter is the store's time per save over the baseline's;
// it shows what the store adds on top of the commit, which dominates both.
#include "platform/engine/Base64.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 30;

double gBaselineSecondsPerSave = 0.0; // set by the baseline, read by the store's run

std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "bench_prefs_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

std::string KeyName(int i) {
    char name[16] = {};
    std::snprintf(name, sizeof name, "key%02d", i);
    return name;
}

// A 20-level star array as the typed helper stores it, so the rows match the real
// record. Built without the store, so no extra key is saved.
std::string ArrayText(int generation) {
    std::vector<uint8_t> block{1};
    for (int i = 0; i < 20; ++i) {
        for (int shift = 0; shift < 32; shift += 8) block.push_back(uint8_t(uint32_t(generation) >> shift));
    }
    return sr::Base64::Encode(block);
}

void BM_RawSqliteSave30(benchmark::State& state) {
    const std::string dir = MakeTempDir();
    sqlite3* db = nullptr;
    sqlite3_open((dir + "/prefs.sqlite").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &upsert,
                       nullptr);
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) keys.push_back(KeyName(i));
    int generation = 0;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++generation;
        const std::string text = ArrayText(generation);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kKeys; ++i) {
            sqlite3_bind_text(upsert, 1, keys[size_t(i)].c_str(), -1, SQLITE_STATIC);
            switch (i % 3) {
            case 0:
                sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
                sqlite3_bind_int(upsert, 3, generation);
                break;
            case 1:
                sqlite3_bind_text(upsert, 2, "float", -1, SQLITE_STATIC);
                sqlite3_bind_double(upsert, 3, double(generation) * 0.5);
                break;
            default:
                sqlite3_bind_text(upsert, 2, "string", -1, SQLITE_STATIC);
                sqlite3_bind_text(upsert, 3, text.c_str(), int(text.size()), SQLITE_STATIC);
                break;
            }
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0) gBaselineSecondsPerSave = seconds / double(state.iterations());

    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void BM_PlayerPrefsSave30(benchmark::State& state) {
    sr::Log::SetEcho(false);
    const std::string dir = MakeTempDir();
    if (!sr::PlayerPrefs::Open(dir)) {
        state.SkipWithError("cannot open the store");
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) keys.push_back(KeyName(i));
    int generation = 0;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++generation;
        const std::string text = ArrayText(generation);
        for (int i = 0; i < kKeys; ++i) {
            switch (i % 3) {
            case 0: sr::PlayerPrefs::SetInt(keys[size_t(i)], generation); break;
            case 1: sr::PlayerPrefs::SetFloat(keys[size_t(i)], float(generation) * 0.5f); break;
            default: sr::PlayerPrefs::SetString(keys[size_t(i)], text); break;
            }
        }
        if (!sr::PlayerPrefs::Save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0 && gBaselineSecondsPerSave > 0.0) {
        state.counters["vs_raw"] = seconds / double(state.iterations()) / gBaselineSecondsPerSave;
    }

    sr::PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace

// The baseline runs first: its time per save is what the store's run divides by.
BENCHMARK(BM_RawSqliteSave30);
BENCHMARK(BM_PlayerPrefsSave30);

BENCHMARK_MAIN();
