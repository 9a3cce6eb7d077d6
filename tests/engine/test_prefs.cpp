// The preference store, its typed helper and Base64: values survive the file, the
// file stays readable by the sqlite3 shell, the typed encodings match the bytes the
// players' progress files hold, bad data gives the exact log lines and an empty
// result, damaged files are moved aside, failed saves are retried, and a process
// killed in the middle of a save never leaves half of it.
#include "platform/engine/Base64.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/PlayerPrefsX.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace sr {
namespace {

namespace fs = std::filesystem;

// Reads the whole file without newline translation, so that copies can be compared byte for byte.
// A file that cannot be opened gives an empty string, which the log check in the damage test
// relies on.
std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the previous content completely. Without truncation, a shorter text would leave the
// tail of the old file behind it.
void WriteFileBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A second connection to the store's file, as the sqlite3 shell would have.
class RawDb {
public:
    // Creates the file when it is missing, so the same class serves both to inspect a store and to
    // build damaged ones. A failed open is reported as a test failure.
    explicit RawDb(const fs::path& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path;
        }
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    // The object owns the connection, and a copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool Exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) ADD_FAILURE() << sql << ": " << (error ? error : "?");
        // SQLite allocates the message and the caller has to release it. On success the pointer is
        // still null, which sqlite3_free accepts.
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }
    // Rows of the query, columns joined by '|' like the shell prints them.
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // Any stored type is converted to text here; a null pointer means SQL NULL and
                // prints as "NULL". The text belongs to the statement and is valid only until the
                // next step, so it is copied into the row at once.
                const unsigned char* text = sqlite3_column_text(stmt, c);
                row += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

class PrefsTest : public testing::Test {
protected:
    // The store is static and may still be open from an earlier test. It is closed before the log
    // is cleared, so anything that closing logs is not blamed on this test. mkdtemp then fills in
    // the X characters of the pattern in place, giving each test its own directory.
    void SetUp() override {
        Log::SetEcho(false);
        PlayerPrefs::Close();
        Log::ClearCapture();
        std::string pattern = (fs::path(testing::TempDir()) / "prefs_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    // The store is closed before its directory is removed, since closing saves what is pending and
    // would need the file. The error code overload keeps a failed removal from throwing out of the
    // teardown.
    void TearDown() override {
        PlayerPrefs::Close();
        Log::SetEcho(true);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path File() const { return dir / "prefs.sqlite"; }
    // Closing saves pending changes and empties the memory, so whatever is read after this call
    // came from the file.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    }

    fs::path dir;
};

TEST_F(PrefsTest, ValuesSurviveSaveCloseOpen) {
    // None of these directories exist, so Open has to create the whole chain.
    const fs::path nested = dir / "not" / "yet" / "there";
    ASSERT_TRUE(PlayerPrefs::Open(nested.string()));
    // The explicit length keeps the zero byte and what follows it; building from the literal alone
    // would stop after "a".
    const std::string withNul("a\0b", 3);
    const std::string longText(20000, 'z');
    PlayerPrefs::SetInt("min", std::numeric_limits<int32_t>::min());
    PlayerPrefs::SetInt("max", std::numeric_limits<int32_t>::max());
    PlayerPrefs::SetFloat("tenth", 0.1f);
    PlayerPrefs::SetFloat("negZero", -0.f);
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetString("utf8", "Žluťoučký kůň ✓");
    PlayerPrefs::SetString("nul", withNul);
    PlayerPrefs::SetString("long", longText);
    PlayerPrefs::SetString("it's a key/with spaces", "v");
    PlayerPrefs::SetInt("retyped", 5);
    // A key holds one value of one type, so the later text replaces the int instead of living
    // beside it.
    PlayerPrefs::SetString("retyped", "now text");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::HasKey("min")) << "Close leaves the store memory only and empty";
    ASSERT_TRUE(PlayerPrefs::Open(nested.string()));

    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("tenth"), 0.1f);
    // -0.0 compares equal to 0.0, so only the sign bit can show that it survived. The positive
    // default makes a missing key fail as well.
    EXPECT_TRUE(std::signbit(PlayerPrefs::GetFloat("negZero", 1.f)));
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so a plain comparison with the stored value could never pass.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // The default differs from the stored empty text, which tells "stored but empty" apart from
    // "not there".
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_EQ(PlayerPrefs::GetString("utf8"), "Žluťoučký kůň ✓");
    EXPECT_EQ(PlayerPrefs::GetString("nul"), withNul);
    EXPECT_EQ(PlayerPrefs::GetString("long"), longText);
    EXPECT_EQ(PlayerPrefs::GetString("it's a key/with spaces"), "v");
    EXPECT_EQ(PlayerPrefs::GetString("retyped"), "now text");
    // Another type than the stored one reads as the default.
    EXPECT_EQ(PlayerPrefs::GetInt("retyped", -7), -7);
    // No conversion takes place, not even from int to float: the stored number is ignored and the
    // default returned.
    EXPECT_EQ(PlayerPrefs::GetFloat("max", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("tenth", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 9), 9);
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(PrefsTest, DeletesReachTheFile) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The row is already in the file, so the next save has to remove it there. Dropping it from
    // memory alone would bring it back at the reopen.
    PlayerPrefs::DeleteKey("b");
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));

    PlayerPrefs::DeleteAll();
    // Set after DeleteAll but before the save, so both go to the file together. The wipe must take
    // the old rows and leave this new one, whatever order the save writes them in.
    PlayerPrefs::SetInt("after", 4);
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 4);
}

TEST_F(PrefsTest, FileIsPlainSqliteWithTypedRows) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetInt("coins", 42);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetString("name", "Ana");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("coins", 7); // not saved yet

    RawDb raw(File());
    // The value column has no declared type, which shows as an empty field. SQLite then keeps each
    // value as the integer, real or text it was given, with no conversion by column.
    EXPECT_EQ(raw.Rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid"),
              (std::vector<std::string>{"key|TEXT|0|1", "type|TEXT|1|0", "value||0|0"}));
    // The file still shows 42, because the later 7 is in memory until a save. It arrives with the
    // Close inside Reopen below.
    EXPECT_EQ(raw.Rows("SELECT key, type, typeof(value), value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"coins|int|integer|42", "name|string|text|Ana", "volume|float|real|0.5"}));

    // Rows edited by hand are read back; one that is not its type is skipped with one
    // warning and the rest still load.
    ASSERT_TRUE(raw.Exec("INSERT INTO prefs VALUES('edited', 'int', 5), ('broken', 'int', 'five'),"
                         " ('odd', 'colour', 1), ('huge', 'int', 4294967296)"));
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 7) << "Close saves what is pending";
    EXPECT_EQ(PlayerPrefs::GetInt("edited"), 5);
    // The three bad rows fail in different ways: text under an int type, a type name the store
    // does not know, and 4294967296, which is 2^32 and does not fit 32 bits. One warning covers
    // them all.
    EXPECT_FALSE(PlayerPrefs::HasKey("broken"));
    EXPECT_FALSE(PlayerPrefs::HasKey("odd"));
    EXPECT_FALSE(PlayerPrefs::HasKey("huge"));
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_TRUE(Log::Contains("skipped 3 unreadable row(s)"));
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    // Each case builds one kind of damage and returns a piece of text that the store's log line
    // must contain, so the test also checks that the reason was recognised and not just that
    // something failed.
    struct Case {
        const char* name;
        std::string (*make)(const fs::path& file); // writes the damaged file, returns why it is damaged
    };
    const Case cases[] = {
        {"not a database", [](const fs::path& file) {
             WriteFileBytes(file, std::string(3000, 'Q') + "player's notes, not a database");
             return std::string("file is not a database");
         }},
        {"wrong table shape", [](const fs::path& file) {
             RawDb raw(file);
             // A healthy database with the right table name but other columns, so the damage can
             // be found only by looking at the table's shape.
             raw.Exec("CREATE TABLE prefs(name TEXT, value); INSERT INTO prefs VALUES('coins', 5)");
             return std::string("wrong columns");
         }},
        {"prefs is a view", [](const fs::path& file) {
             RawDb raw(file);
             // The view offers the expected column names, so a check of the columns alone could
             // accept it, though nothing can be inserted into it.
             raw.Exec("CREATE VIEW prefs AS SELECT 'a' AS key, 'int' AS type, 1 AS value");
             return std::string("not a table");
         }},
        {"garbage with a log beside it", [](const fs::path& file) {
             // The log of an earlier session must not be replayed into the fresh file.
             std::string wal;
             {
                 RawDb raw(file);
                 // The table reaches the main file; the last save stays in the log only.
                 raw.Exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                          "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
                          "PRAGMA wal_checkpoint(TRUNCATE);"
                          "INSERT INTO prefs VALUES('coins', 'int', 99)");
                 // Read while the connection is still open: when the last connection closes,
                 // SQLite moves the log into the main file and deletes it. With automatic
                 // checkpoints off, the 'coins' row exists in this log alone.
                 wal = ReadFileBytes(file.string() + "-wal");
             }
             if (wal.empty()) ADD_FAILURE() << "no log was written";
             WriteFileBytes(file, std::string(5000, 'G'));
             // Puts the saved log back beside the garbage. If the fresh store picked it up,
             // 'coins' could return as 99, which the HasKey check further down would catch.
             WriteFileBytes(file.string() + "-wal", wal);
             return std::string("file is not a database");
         }},
        {"overwritten page", [](const fs::path& file) {
             {
                 RawDb raw(file);
                 raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
                 // 400 rows of over 200 bytes each take more than 80000 bytes, well above the six
                 // pages of 4096 required below, so the page overwritten next is sure to exist.
                 raw.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                          "INSERT INTO prefs SELECT 'key' || i, 'string', printf('%.200c', 'v') FROM n");
             }
             std::string bytes = ReadFileBytes(file);
             const size_t page = 4096;
             if (bytes.size() < 6 * page) ADD_FAILURE() << "test file too small: " << bytes.size();
             // Overwrites the fourth page from its ninth byte, offsets 12296 to 16383. The first
             // page with the file header and the table definition stays intact, so the file opens
             // and its shape looks right; an integrity check is needed to notice.
             for (size_t i = 3 * page + 8; i < 4 * page && i < bytes.size(); ++i) bytes[i] = char(0xA5);
             WriteFileBytes(file, bytes);
             return std::string("integrity check");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path sub = dir / c.name;
        fs::create_directories(sub);
        const fs::path file = sub / "prefs.sqlite";
        const std::string why = c.make(file);
        // Taken before Open touches anything, to prove later that the moved file and its log are
        // unchanged.
        const std::string original = ReadFileBytes(file);
        const bool hadLog = fs::exists(file.string() + "-wal");
        const std::string originalLog = hadLog ? ReadFileBytes(file.string() + "-wal") : "";
        Log::ClearCapture();

        ASSERT_TRUE(PlayerPrefs::Open(sub.string()));
        ASSERT_EQ(Log::Captured().size(), 1u);
        const std::string_view line = Log::Captured()[0];
        EXPECT_NE(line.find(why), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;

        std::vector<fs::path> damaged;
        for (const auto& entry : fs::directory_iterator(sub)) {
            const std::string name = entry.path().filename().string();
            // SQLite's companion files are moved under the same prefix, so they are filtered out
            // to count the databases alone. There must be exactly one.
            if (name.rfind("prefs.sqlite.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos && name.find("-journal") == std::string::npos) {
                damaged.push_back(entry.path());
            }
        }
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_NE(line.find(damaged[0].string()), std::string::npos) << "the line names the moved file: " << line;
        // Compared through a bool, so that a failure does not print thousands of raw bytes into
        // the test output.
        EXPECT_TRUE(ReadFileBytes(damaged[0]) == original) << "the damaged file is kept as it was";
        if (hadLog) {
            EXPECT_TRUE(ReadFileBytes(damaged[0].string() + "-wal") == originalLog) << "its log goes with it";
        }

        // Two of the damaged sets hold a 'coins' value, 5 in the wrong table and 99 in the log.
        // Neither may leak into the new store.
        EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
        PlayerPrefs::SetInt("coins", 12);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(sub.string()));
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 12);
        EXPECT_EQ(Log::Captured().size(), 1u) << "the fresh store opens without complaint";
        PlayerPrefs::Close();
    }
}

TEST_F(PrefsTest, SaveThatHitsAFullDiskKeepsValuesAndRetries) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetInt("coins", 10);
    // This save is the state the file must still hold after the failed one.
    ASSERT_TRUE(PlayerPrefs::Save());

    // A file size limit makes every write past it fail the way a full disk does.
    const std::string big(1 << 20, 'b');
    // Changed in the same save as the big text. If a failed save could leave a part behind, this
    // small value would be the likely one to show up in the file.
    PlayerPrefs::SetInt("coins", 11);
    PlayerPrefs::SetString("big", big);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit tight = old;
    // 256 KiB, while the text alone is 1 MiB, so the save cannot fit. Only the soft limit is
    // lowered, because a process may raise that again up to the hard limit without special rights.
    tight.rlim_cur = 256 * 1024;
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write return an error, which is what the store has to handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool saved = PlayerPrefs::Save();
    // The limit and the handler are restored before anything is checked, because the limit holds
    // for the whole process and would also hit files the checks or the log write to.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(Log::Count("could not save"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 11);
    EXPECT_EQ(PlayerPrefs::GetString("big").size(), big.size());
    {
        RawDb raw(File());
        EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs"), std::vector<std::string>{"coins|10"})
            << "the file keeps the whole previous save";
    }

    // Nothing was set since the failure, so this save has work only if the failed one left its
    // changes marked as pending. The reopen below confirms they reached the file.
    EXPECT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 11);
    EXPECT_EQ(PlayerPrefs::GetString("big"), big);
    EXPECT_EQ(Log::Count("could not save"), 1);
}

TEST_F(PrefsTest, SaveWhileAnotherProgramLocksTheFileRetries) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    PlayerPrefs::SetInt("a", 1);
    {
        RawDb shell(File());
        // Takes the write lock at once, without changing anything, so the store's own transaction
        // is refused as busy.
        ASSERT_TRUE(shell.Exec("BEGIN IMMEDIATE"));
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_EQ(Log::Count("could not save"), 1);
        shell.Exec("ROLLBACK");
    }
    PlayerPrefs::SetInt("b", 2);
    // Has to write both the new key and the one left over from the refused save.
    EXPECT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
}

TEST_F(PrefsTest, WithoutOpenTheStoreIsMemoryOnly) {
    PlayerPrefs::SetInt("lives", 2);
    PlayerPrefs::SetFloat("lives", 2.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("lives"), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("lives", -1), -1);
    // With no file there is nothing to write, and that counts as success, not as a failed save.
    // The log must stay empty too.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(PlayerPrefs::Path().empty());
    EXPECT_TRUE(Log::Captured().empty());
    PlayerPrefs::DeleteAll();
}

#ifdef PREFS_CRASH_CHILD
// A child writes whole 30-key saves as fast as it can; it is killed at random
// moments and after each kill the file must hold one whole save (or none yet).
TEST_F(PrefsTest, KilledSaveLeavesOneWholeGeneration) {
    constexpr int kRounds = 40;
    constexpr int kKeys = 30;
    // A new seed on each run covers more kill moments over time; the trace puts it into any
    // failure message.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(2, 150);

    int32_t lastSeen = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string childSeed = std::to_string(random());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            execl(PREFS_CRASH_CHILD, PREFS_CRASH_CHILD, dir.c_str(), childSeed.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and buffered output
            // copied from the test process, and the status 127 then shows up in the check after
            // waitpid.
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        // SIGKILL cannot be caught, so the child gets no chance to finish or roll back its save.
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting also makes sure the child is gone, and its file locks with it, before the store
        // is opened here.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped by itself, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
        std::vector<int32_t> generations;
        for (int i = 0; i < kKeys; ++i) {
            char key[16] = {};
            std::snprintf(key, sizeof key, "gen%02d", i);
            // Missing keys are skipped, so the number collected tells the state: 0 is no save yet,
            // 30 is a whole one, and anything between is a torn save.
            if (!PlayerPrefs::HasKey(key)) continue;
            // The keys rotate through int, float and text, all holding the number of the save. A
            // torn save is then noticed in whichever type it happens.
            switch (i % 3) {
            case 0: generations.push_back(PlayerPrefs::GetInt(key, -1)); break;
            case 1: generations.push_back(int32_t(PlayerPrefs::GetFloat(key, -1.f))); break;
            default: generations.push_back(std::atoi(PlayerPrefs::GetString(key).c_str())); break;
            }
        }
        PlayerPrefs::Close();

        if (generations.empty()) {
            // An empty store is acceptable only until some round has seen a finished save; after
            // that it means data was lost.
            ASSERT_EQ(lastSeen, 0) << "a finished save disappeared";
            continue;
        }
        ASSERT_EQ(generations.size(), size_t(kKeys)) << "part of a save is missing";
        for (int32_t g : generations) ASSERT_EQ(g, generations[0]) << "two saves mixed";
        // Equal is allowed, since a child killed before finishing its first save leaves the
        // previous one in place. A lower number would mean a finished save was undone.
        ASSERT_GE(generations[0], lastSeen) << "an older save came back";
        lastSeen = generations[0];
    }
    // Without this the test would also pass if no child ever completed a save, as all rounds would
    // take the empty branch.
    EXPECT_GT(lastSeen, 0) << "the child never finished a save";
    EXPECT_EQ(Log::Count("damaged"), 0);
}
#endif

// ---- typed preferences ----

class PrefsXTest : public PrefsTest {};

TEST_F(PrefsXTest, ArraysUseTheKnownEncodings) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.string()));
    struct BoolCase {
        std::vector<bool> values;
        const char* text;
    };
    // The expected texts are fixed here because a round trip alone would still pass if writing and
    // reading changed together, while files that players already have could no longer be read.
    const BoolCase bools[] = {
        {{true, false, true}, "AgMAAAAF"},
        {{}, "AgAAAAA="},
        {{true, false, false, false, false, false, false, true, true}, "AgkAAACBAQ=="}, // crosses a byte
    };
    struct IntCase {
        std::vector<int32_t> values;
        const char* text;
    };
    const IntCase ints[] = {
        {{1, -1, 256}, "AQEAAAD/////AAEAAA=="},
        {{}, "AQ=="},
    };
    for (size_t i = 0; i < std::size(bools); ++i) {
        // Each case gets its own key, as all are written before the single save and read back
        // after the reopen.
        PlayerPrefsX::SetBoolArray("bools" + std::to_string(i), bools[i].values);
    }
    for (size_t i = 0; i < std::size(ints); ++i) {
        PlayerPrefsX::SetIntArray("ints" + std::to_string(i), ints[i].values);
    }
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    for (size_t i = 0; i < std::size(bools); ++i) {
        SCOPED_TRACE(bools[i].text);
        const std::string key = "bools" + std::to_string(i);
        EXPECT_EQ(PlayerPrefs::GetString(key), bools[i].text);
        EXPECT_EQ(PlayerPrefsX::GetBoolArray(key), bools[i].values);
    }
    for (size_t i = 0; i < std::size(ints); ++i) {
        SCOPED_TRACE(ints[i].text);
        const std::string key = "ints" + std::to_string(i);
        EXPECT_EQ(PlayerPrefs::GetString(key), ints[i].text);
        EXPECT_EQ(PlayerPrefsX::GetIntArray(key), ints[i].values);
    }
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(PrefsXTest, BadArraysLogOneExactLineAndReadEmpty) {
    enum class Kind { Bool, Int };
    struct Case {
        Kind kind;
        const char* stored; // nullptr: key missing
        const char* line;   // nullptr: no log line
    };
    const Case cases[] = {
        {Kind::Bool, nullptr, nullptr},
        {Kind::Bool, "not base64!", "Corrupt preference file for k"},
        {Kind::Bool, "AgMAAAA", "Corrupt preference file for k"},          // padding cut off
        {Kind::Bool, "", "Corrupt preference file for k"},
        {Kind::Bool, "AgAAAA==", "Corrupt preference file for k"},         // 4 bytes: no whole header
        {Kind::Bool, "AQEAAAAA", "k is not a boolean array"},              // an int array
        {Kind::Bool, "AgoAAAAB", "Corrupt preference file for k"},         // claims 10, holds 8
        {Kind::Bool, "Av////8A", "Corrupt preference file for k"},         // count -1
        {Kind::Int, nullptr, nullptr},
        {Kind::Int, "%%%%", "Corrupt preference file for k"},
        {Kind::Int, "", "Corrupt preference file for k"},                  // no tag byte
        {Kind::Int, "AQEAAAAA", "Corrupt preference file for k"},          // 1 + 5 bytes
        {Kind::Int, "AgIAAAA=", "k is not a Bool array"},
        {Kind::Int, "AA==", "k is not a Float array"},
        {Kind::Int, "BwEAAAA=", "k is not a Color array"},
        {Kind::Int, "CQEAAAA=", "k is not a 9 array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind == Kind::Bool ? "bool " : "int ") + (c.stored ? c.stored : "(missing)"));
        // Without this the "key missing" cases would find the text left by the case before them.
        PlayerPrefs::DeleteAll();
        Log::ClearCapture();
        // A missing key is normal and reads as an empty array without a log line, whereas a stored
        // empty text counts as corrupt. The null pointer keeps the two apart.
        if (c.stored) PlayerPrefs::SetString("k", c.stored);
        const size_t size = c.kind == Kind::Bool ? PlayerPrefsX::GetBoolArray("k").size()
                                                 : PlayerPrefsX::GetIntArray("k").size();
        EXPECT_EQ(size, 0u);
        if (c.line) {
            // Compares the whole captured log, so an extra line fails just as a changed word does.
            EXPECT_EQ(Log::Captured(), std::vector<std::string>{c.line});
        } else {
            EXPECT_TRUE(Log::Captured().empty());
        }
    }
    // A key that holds a plain int is no array either.
    PlayerPrefs::SetInt("k", 3);
    Log::ClearCapture();
    // The key exists but holds no text, so it is reported as corrupt and not treated as silently
    // as a missing one.
    EXPECT_TRUE(PlayerPrefsX::GetBoolArray("k").empty());
    EXPECT_EQ(Log::Captured(), std::vector<std::string>{"Corrupt preference file for k"});
    PlayerPrefs::DeleteAll();
}

TEST_F(PrefsXTest, BoolIsTrueOnlyForAStoredOne) {
    PlayerPrefsX::SetBool("on", true);
    PlayerPrefsX::SetBool("off", false);
    EXPECT_EQ(PlayerPrefs::GetInt("on", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("off", -1), 0);
    PlayerPrefs::SetInt("two", 2);
    PlayerPrefs::SetString("text", "1");
    EXPECT_TRUE(PlayerPrefsX::GetBool("on"));
    EXPECT_FALSE(PlayerPrefsX::GetBool("off", true));
    // The default is used only when the key is missing. A stored value other than the int 1, be it
    // 2 or the text "1", reads as false even with a default of true.
    EXPECT_FALSE(PlayerPrefsX::GetBool("two", true));
    EXPECT_FALSE(PlayerPrefsX::GetBool("text", true));
    EXPECT_TRUE(PlayerPrefsX::GetBool("missing", true));
    EXPECT_FALSE(PlayerPrefsX::GetBool("missing"));
    PlayerPrefs::DeleteAll();
}

// ---- Base64 ----

std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(Base64Test, KnownVectorsBothWays) {
    using namespace std::string_view_literals;
    // The literals carry their length, so the vector with a zero byte keeps it. Lengths 0 to 6
    // pass through each remainder of division by three twice or more: one byte left over gives two
    // padding signs, two give one, none gives none.
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {""sv, ""sv},
        {"f"sv, "Zg=="sv},
        {"fo"sv, "Zm8="sv},
        {"foo"sv, "Zm9v"sv},
        {"foob"sv, "Zm9vYg=="sv},
        {"fooba"sv, "Zm9vYmE="sv},
        {"foobar"sv, "Zm9vYmFy"sv},
        {"\xfb\xff\xbf\x00"sv, "+/+/AA=="sv}, // the two non-letter characters and a zero byte
    };
    for (const auto& [plain, text] : vectors) {
        SCOPED_TRACE(std::string(text));
        const std::vector<uint8_t> bytes = Bytes(plain);
        EXPECT_EQ(Base64::Encode(bytes), text);
        // Decode returns an optional, so this holds only when it succeeded. For the empty text the
        // result is an empty vector, not a failure.
        EXPECT_EQ(Base64::Decode(text), bytes);
    }
    std::vector<uint8_t> all(256, 0);
    // Covers each byte value once. 256 leaves a remainder of 1 when divided by 3, so the text also
    // ends in padding.
    for (size_t i = 0; i < all.size(); ++i) all[i] = uint8_t(i);
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
}

TEST(Base64Test, RejectsTextThatIsNotCanonical) {
    // Each byte sequence has exactly one accepted text. One byte fills 8 of the 12 bits in two
    // characters, and the other 4 must be zero: 'g' is 32, binary 100000, but 'h' is 33, binary
    // 100001, which sets one of them. So "Zg==" is accepted and "Zh==" is not.
    const char* bad[] = {
        "Zg",       // no padding
        "Zg=",      // short padding
        "Zg===",    // length
        "====",     // padding only
        "Z===",     // too much padding
        "Zg==Zm8=", // padding in the middle
        "Zh==",     // unused bits set
        "Zm9=",     // unused bits set
        "Zm9v\n",   // whitespace
        "Zm 9",     // whitespace
        "Zm9-",     // URL-safe alphabet
        "Zm9_",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Bad text gives no value at all, never the part decoded up to the error, so a caller can
        // tell it from valid empty data.
        EXPECT_FALSE(Base64::Decode(text).has_value());
    }
}

} // namespace
} // namespace sr
