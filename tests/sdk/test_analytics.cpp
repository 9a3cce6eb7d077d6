// The analytics SDK and the engine sink: one JSON line per event in
// <data dir>/analytics.jsonl, and the ready notification.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/sdk/AnalyticsFile.hpp"
#include "platform/sdk/EngineAnalytics.hpp"
#include "platform/sdk/LocalAnalytics.hpp"
#include "tests/sdk/SdkTestSupport.hpp"

namespace sr::test {
namespace {

namespace fs = std::filesystem;

// Logs events through the analytics SDK and the engine sink and checks what comes out in the JSON
// lines file, the in-memory capture and the log. The fixture points the persistent data path at a
// new temporary directory, so a test counts its lines from zero. Events enter through
// Sdk::Analytics() or EngineAnalytics::CustomEvent and are read back with ReadLines or
// AnalyticsFile::Captured(). The format tests need no engine: they compare AnalyticsFile::Format
// with ReferenceLine, which builds the same line with nlohmann's serializer.
std::string NewTempDir() {
    static int counter = 0;
    // The process id keeps test processes running side by side apart; the counter keeps
    // directories within one process apart.
    const fs::path dir =
        fs::temp_directory_path() / ("skyramps-sdk-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // Process ids are reused and the analytics file is appended to, so lines left by an earlier
    // process would spoil the counts. Removing a missing path is not an error.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// The line as nlohmann's serializer writes it: the file's format, which the
// game's own writer must match byte for byte.
std::string ReferenceLine(double t, const std::string& sink, const std::string& name,
                          const std::vector<AnalyticsParam>& params) {
    // The ordered variant keeps keys as inserted. Plain json sorts them, giving name, params,
    // sink, t, and the byte comparison would fail.
    nlohmann::ordered_json line;
    // Rounds to the millisecond: 12.3456 becomes 12345.6, then 12346, then 12.346. NaN passes
    // through and is dumped as null.
    line["t"] = std::round(t * 1000.0) / 1000.0;
    line["sink"] = sink;
    line["name"] = name;
    // Made an object explicitly, so that an event without parameters gives {} and not null.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const AnalyticsParam& p : params) {
        // Stays 0.0, which is finite, for a value that is not a double; so just a NaN or infinite
        // double takes the null branch below.
        double d = 0.0;
        if (const double* pd = std::get_if<double>(&p.value)) d = *pd;
        // A repeated name overwrites the value but keeps its first position: a=1, b=2, a="three",
        // b=4.5 gives {"a":"three","b":4.5}.
        object[p.name] = std::isfinite(d) ? std::visit([](const auto& x) { return nlohmann::ordered_json(x); }, p.value)
                                          : nlohmann::ordered_json(nullptr);
    }
    line["params"] = std::move(object);
    // Indent -1 keeps everything on one line, and false leaves UTF-8 unescaped. The replace
    // handler writes U+FFFD for invalid bytes, where the default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A file that cannot be opened gives an empty vector, so callers see a missing file as a wrong
// line count.
std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

} // namespace

class AnalyticsTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        dir = NewTempDir();
        Application::SetPersistentDataPath(dir);
        // Cleared last, so that nothing recorded during set-up enters a test's counts.
        AnalyticsFile::ClearCapture();
    }
    void TearDown() override {
        SdkTest::TearDown();
        // The file is closed before the path changes and its directory is deleted.
        AnalyticsFile::Close();
        Application::SetPersistentDataPath("");
        fs::remove_all(dir);
    }
    std::string File() const { return dir + "/analytics.jsonl"; }
    std::string dir;
};

TEST_F(AnalyticsTest, EveryEventIsOneJsonLineOfTheSchemaOnDiskAtOnce) {
    RunFor(0.25);
    Sdk::Analytics()->LogEvent("MM_Settings");
    Sdk::Analytics()->LogEvent("ad_impression", {{"ad_platform", "LocalNet"},
                                                 {"ad_source", "LocalNet"},
                                                 {"ad_unit_name", "unit"},
                                                 {"ad_format", "INTER"},
                                                 {"value", 0.0042},
                                                 {"currency", "USD"}});
    RunFor(0.5);
    EngineAnalytics::CustomEvent("LevelFail_ZA_VEVIZE_21_Level_Number_3");
    EngineAnalytics::CustomEvent("Shop", {{"coins", 500}, {"first", true}});

    // Read while the file is still open: each line was flushed as it was written.
    const std::vector<std::string> lines = ReadLines(File());
    // Must be an ASSERT: the loop below indexes expected by line number, and a fifth line would
    // read past its end.
    ASSERT_EQ(lines.size(), 4u);
    struct Expected {
        const char* sink;
        const char* name;
        double t;
        std::vector<std::string> paramNames;
    };
    const Expected expected[] = {
        {"sdk", "MM_Settings", 0.25, {}},
        {"sdk", "ad_impression", 0.25, {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}},
        {"engine", "LevelFail_ZA_VEVIZE_21_Level_Number_3", 0.75, {}},
        {"engine", "Shop", 0.75, {"coins", "first"}},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const auto j = nlohmann::ordered_json::parse(lines[i]); // throws, failing the test, on bad JSON
        ASSERT_TRUE(j.is_object());
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        // Comparing vectors checks the order of the keys as well as their presence.
        EXPECT_EQ(keys, (std::vector<std::string>{"t", "sink", "name", "params"}));
        EXPECT_TRUE(j["t"].is_number());
        // The clock stood at 0.25 for the first two events and 0.25 + 0.5 = 0.75 for the others;
        // the tolerance leaves room for RunFor not stopping exactly there.
        EXPECT_NEAR(j["t"].get<double>(), expected[i].t, 0.02);
        EXPECT_EQ(j["sink"], expected[i].sink);
        EXPECT_EQ(j["name"], expected[i].name);
        ASSERT_TRUE(j["params"].is_object());
        std::vector<std::string> names;
        for (auto it = j["params"].begin(); it != j["params"].end(); ++it) names.push_back(it.key());
        EXPECT_EQ(names, expected[i].paramNames); // in the order they were given
    }
    const auto impression = nlohmann::json::parse(lines[1]);
    EXPECT_DOUBLE_EQ(impression["params"]["value"].get<double>(), 0.0042);
    EXPECT_EQ(impression["params"]["currency"], "USD");
    const auto shop = nlohmann::json::parse(lines[3]);
    EXPECT_EQ(shop["params"]["coins"], 500);
    EXPECT_EQ(shop["params"]["first"], true);
    EXPECT_EQ(AnalyticsFile::Count("ad_impression", "sdk"), 1);
    // The second argument narrows the count to one sink: Shop went through the engine, so none is
    // found under sdk.
    EXPECT_EQ(AnalyticsFile::Count("Shop", "sdk"), 0);
}

TEST_F(AnalyticsTest, ReadyIsReportedOnTheLoopHalfASecondAfterStartUp) {
    LocalAnalytics& analytics = LocalAnalytics::Get();
    int calls = 0;
    analytics.OnReady([&] { ++calls; });
    EXPECT_FALSE(analytics.IsReady());
    // The two runs straddle the threshold: the first stops 0.05 s short of it, the second ends
    // 0.05 s past it.
    RunFor(LocalAnalytics::kReadySeconds - 0.05);
    EXPECT_FALSE(analytics.IsReady());
    EXPECT_EQ(calls, 0);
    RunFor(0.1);
    EXPECT_TRUE(Sdk::Analytics()->IsReady());
    EXPECT_EQ(calls, 1);
    analytics.OnReady([&] { ++calls; }); // already ready: still on the loop, not inside the call
    EXPECT_EQ(calls, 1);
    Frames(1);
    EXPECT_EQ(calls, 2);
    // Ten more frames show that a callback is dropped once it has been called.
    Frames(10);
    EXPECT_EQ(calls, 2);
}

TEST_F(AnalyticsTest, AFreshDataDirectoryGetsItsOwnFile) {
    Sdk::Analytics()->LogEvent("first");
    const std::string other = NewTempDir();
    Application::SetPersistentDataPath(other);
    // There is no Close between the two events: the writer has to notice the new path by itself
    // and leave the first file at one line.
    Sdk::Analytics()->LogEvent("second");
    EXPECT_EQ(ReadLines(File()).size(), 1u);
    const auto lines = ReadLines(other + "/analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"second\""), std::string::npos);
    // The open file now lies in the second directory, which the fixture does not know about, so it
    // is closed and removed here.
    AnalyticsFile::Close();
    fs::remove_all(other);
}

TEST_F(AnalyticsTest, ANewRunAppendsToTheFile) {
    Sdk::Analytics()->LogEvent("run1");
    // Closing stands in for the end of a run. The next event has to reopen the file for appending;
    // truncating it would leave one line.
    AnalyticsFile::Close();
    Sdk::Analytics()->LogEvent("run2");
    EXPECT_EQ(ReadLines(File()).size(), 2u);
}

// Off line the events wait, in the order they came, and are written on the
// first frame the network is back; an event logged in between waits its turn.
TEST_F(AnalyticsTest, OffLineEventsWaitInOrderUntilTheNetworkIsBack) {
    AnalyticsSdk& sdk = *Sdk::Analytics();
    sdk.LogEvent("online");
    Application::SetInternetReachable(false);
    sdk.LogEvent("offline1");
    sdk.LogEvent("offline2", {{"level", 3}});
    Frames(30);
    EXPECT_EQ(ReadLines(File()).size(), 1u);
    EXPECT_EQ(LocalAnalytics::Get().waitingCount(), 2u);

    Application::SetInternetReachable(true);
    // The network is up but two events still wait. Writing this one straight away would put it
    // ahead of offline1.
    sdk.LogEvent("back"); // before the frame that sends the others
    Frames(1);
    std::vector<std::string> names;
    for (const std::string& line : ReadLines(File())) names.push_back(nlohmann::json::parse(line)["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"online", "offline1", "offline2", "back"}));
    EXPECT_EQ(nlohmann::json::parse(ReadLines(File())[2])["params"]["level"], 3);
    // Three, because "back" joined the two events logged off line.
    EXPECT_EQ(Log::Count("analytics: network back, 3 waiting events sent"), 1);
    Frames(5);
    EXPECT_EQ(ReadLines(File()).size(), 4u) << "nothing twice";
}

TEST_F(AnalyticsTest, ALongTimeOffLineKeepsTheNewestEventsWithOneLogLine) {
    Application::SetInternetReachable(false);
    const size_t extra = 7;
    // Logs E0 up to E(kMaxWaiting + 6). The seven oldest, E0 to E6, have to go, which leaves E7 at
    // the front.
    for (size_t i = 0; i < LocalAnalytics::kMaxWaiting + extra; ++i) Sdk::Analytics()->LogEvent("E" + std::to_string(i));
    EXPECT_EQ(LocalAnalytics::Get().waitingCount(), LocalAnalytics::kMaxWaiting);
    EXPECT_EQ(Log::Count("events waiting; the oldest are dropped"), 1) << "one line, not one per event";
    Application::SetInternetReachable(true);
    Frames(1);
    const auto& sent = AnalyticsFile::Captured();
    // An ASSERT, since front() and back() on an empty capture would be undefined.
    ASSERT_EQ(sent.size(), LocalAnalytics::kMaxWaiting);
    EXPECT_EQ(sent.front().name, "E" + std::to_string(extra));
    EXPECT_EQ(sent.back().name, "E" + std::to_string(LocalAnalytics::kMaxWaiting + extra - 1));
    EXPECT_EQ(Log::Count("waiting events sent, " + std::to_string(extra) + " dropped"), 1);

    // The next spell off line starts counting again.
    Application::SetInternetReachable(false);
    Sdk::Analytics()->LogEvent("later");
    Application::SetInternetReachable(true);
    Frames(1);
    EXPECT_EQ(Log::Count("analytics: network back, 1 waiting events sent"), 1);
    // Both matches come from the first spell: the "oldest are dropped" line and the "7 dropped"
    // summary. The second spell lost nothing and must not mention any.
    EXPECT_EQ(Log::Count("dropped"), 2);
}

TEST(AnalyticsFormatTest, AwkwardNamesAndValuesStillMakeValidJson) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The byte 0xff cannot occur in UTF-8, and a raw newline is illegal inside a JSON string, so
    // parse would throw if either were copied through.
    const std::string line = AnalyticsFile::Format(
        1.23456, "sdk", "quote\" back\\slash\nnew line \xff bad byte", {{"nan", nan}, {"text", "a\"b"}, {"n", -7}});
    const auto j = nlohmann::json::parse(line);
    // 1.23456 * 1000 is 1234.56, which rounds to 1235.
    EXPECT_DOUBLE_EQ(j["t"].get<double>(), 1.235); // to the millisecond
    EXPECT_TRUE(j["params"]["nan"].is_null());
    EXPECT_EQ(j["params"]["text"], "a\"b");
    EXPECT_EQ(j["params"]["n"], -7);
    EXPECT_EQ(line.find('\n'), std::string::npos); // one line, whatever the name holds
}

TEST(AnalyticsFormatTest, LinesAreByteForByteWhatTheJsonLibraryWrites) {
    const double inf = std::numeric_limits<double>::infinity();
    std::string controls;
    // Appending char by char lets the zero byte into the string; a C string literal would end
    // there.
    for (int c = 0; c < 0x20; ++c) controls += char(c);
    controls += "\x7f";
    struct Case {
        double t;
        std::string name;
        std::vector<AnalyticsParam> params;
    };
    // Covers integer limits, doubles around the switch to exponent notation, characters that need
    // escaping, and malformed UTF-8: stray and cut sequences, overlong forms (c0 80), a surrogate
    // (ed a0 80) and a code point above U+10FFFF (f4 90 80 80). Repeated names and a NaN time come
    // last.
    const Case cases[] = {
        {0.0, "MM_Settings", {}},
        {12.3456, "LevelComplete_GT_Level_12", {}},
        {1234567.8915, "ad_impression",
         {{"ad_platform", "LocalNet"}, {"value", 0.0042}, {"currency", "USD"}, {"precision", 0.1f}}},
        {0.25, "Shop", {{"coins", 500}, {"first", true}, {"second", false}, {"debt", -7}, {"zero", 0}}},
        {1e-4, "ints", {{"min", std::numeric_limits<int64_t>::min()}, {"max", std::numeric_limits<int64_t>::max()}}},
        {3.0, "floats", {{"tiny", 1e-7}, {"big", 1e21}, {"e16", 1e16}, {"e15", 1e15}, {"whole", 100.0},
                         {"negZero", -0.0}, {"neg", -2.5f}, {"third", 1.0 / 3.0}, {"nan", std::nan("")},
                         {"inf", inf}, {"negInf", -inf}, {"denormal", 5e-324}}},
        {7.5, "quote\" back\\slash / tab\t", {{"text", "a\"b\\c"}, {"ctl", controls}, {"", ""}}},
        {7.5, "UTF-8 \xc3\xa9\xe2\x82\xac\xf0\x9f\x9a\x97", {{"k\xc3\xb6r", "\xe6\xbc\xa2\xe5\xad\x97"}}},
        {7.5, "bad \xff \x80 \xc0\x80 \xe0\x80\x80 \xed\xa0\x80 \xf4\x90\x80\x80 \xf5 \xc3",
         {{"cut\xe2\x82", "\xf0\x9f\x9a"}, {"mid\xe2x", "\xe2\x82x\xc3"}}},
        {-1.5, "twice", {{"a", 1}, {"b", 2}, {"a", "three"}, {"b", 4.5}}},
        {std::nan(""), "no time", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnalyticsFile::Format(c.t, "sdk", c.name, c.params), ReferenceLine(c.t, "sdk", c.name, c.params));
    }

    // Random bytes, weighted towards the ones UTF-8 and escaping turn on.
    const unsigned char alphabet[] = {'a', '"', '\\', '\n', 0x01, 0x1f, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf,
                                      0xc0, 0xc1, 0xc2, 0xdf, 0xe0, 0xe1, 0xed, 0xef, 0xf0, 0xf1, 0xf4, 0xf5, 0xff};
    // The fixed seed repeats the same strings on each run, so a failure can be reproduced.
    std::mt19937 random(17);
    // Both bounds are inclusive, hence the - 1; a length of 0 tests the empty string.
    std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 1), length(0, 9);
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        for (size_t n = length(random); n > 0; --n) text += char(alphabet[pick(random)]);
        // The same text serves as event name, parameter name and parameter value, so all three
        // places are escaped.
        const std::vector<AnalyticsParam> params{{text, text}};
        ASSERT_EQ(AnalyticsFile::Format(1.0, "engine", text, params), ReferenceLine(1.0, "engine", text, params))
            << ::testing::PrintToString(text);
    }
}

// The capture keeps each event's parts as given; past its bound the oldest
// half goes and the newest read back whole.
TEST_F(AnalyticsTest, TheCaptureKeepsEveryPartOfTheNewestEvents) {
    Application::SetPersistentDataPath(""); // memory only: many events
    constexpr int kMany = 20000 + 123;
    for (int i = 0; i < kMany; ++i) {
        EngineAnalytics::CustomEvent("event number " + std::to_string(i),
                                     {{"i", i}, {"half", i * 0.5}, {"odd", i % 2 == 1}, {"text", "#" + std::to_string(i)}});
    }
    const AnalyticsRecords& kept = AnalyticsFile::Captured();
    ASSERT_GT(kept.size(), 0u);
    ASSERT_LT(kept.size(), size_t(kMany));
    // The survivors are the last ones logged, so the index of kept[0] follows from the size: if
    // 10123 of the 20123 remained, it would be 10000.
    const int first = kMany - int(kept.size());
    for (size_t k : {size_t(0), kept.size() / 2, kept.size() - 1}) {
        const int i = first + int(k);
        const AnalyticsRecord r = kept[k];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.sink, "engine");
        EXPECT_EQ(r.name, "event number " + std::to_string(i));
        ASSERT_EQ(r.params.size(), 4u);
        EXPECT_EQ(r.params[0].name, "i");
        // std::get throws if the variant holds another type, so this also checks that an int was
        // stored as int64_t.
        EXPECT_EQ(std::get<int64_t>(r.params[0].value), i);
        EXPECT_EQ(std::get<double>(r.params[1].value), i * 0.5);
        EXPECT_EQ(std::get<bool>(r.params[2].value), i % 2 == 1);
        EXPECT_EQ(r.params[3].name, "text");
        // Text comes back as a string_view, which owns nothing; no event is logged while the
        // records are being read.
        EXPECT_EQ(std::get<std::string_view>(r.params[3].value), "#" + std::to_string(i));
        // The stored line must equal one formatted afresh from the parts, so the two cannot drift
        // apart.
        EXPECT_EQ(r.line, AnalyticsFile::Format(r.t, r.sink, r.name,
                                                {{"i", i}, {"half", i * 0.5}, {"odd", i % 2 == 1},
                                                 {"text", "#" + std::to_string(i)}}));
    }
    EXPECT_EQ(AnalyticsFile::Count("event number " + std::to_string(kMany - 1), "engine"), 1);
    EXPECT_EQ(AnalyticsFile::Count("event number 0"), 0) << "the oldest went";
}

} // namespace sr::test
