// Damaged resource files: each bad piece is named in one log line and left out
// (or keeps its default), and the game goes on. Files are written into a copy
// of tests/resources, one fault per file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/engine/Scene.hpp"
#include "tests/harness/TestGame.hpp"

namespace sr {
namespace {

namespace fs = std::filesystem;

// A record and a component with one field of each kind the faults hit.
class Sample : public Component {
    SR_CLASS(Sample, Component)
public:
    // The defaults are neither zero nor empty, so a field that kept its default can be told from
    // one that was cleared.
    int count = 7;
    float speed = 1.5f;
    std::string label = "keep";
    // Ties each JSON key to its field. A value that doesn't fit is reported under this key and
    // leaves the field as it was.
    void Reflect(Reflector& r) override {
        r("count", count);
        r("speed", speed);
        r("label", label);
    }
};
SR_DEFINE_CLASS(Sample)

class SampleRecord : public Asset {
    SR_CLASS(SampleRecord, Asset)
public:
    int seconds = 90;
    void Reflect(Reflector& r) override { r("seconds", seconds); }
};
SR_DEFINE_CLASS(SampleRecord)

void Write(const fs::path& file, const std::string& text) {
    // Makes the folders on the way, as "outside" does not exist in the copy.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterClass<Sample>();
        RegisterClass<SampleRecord>();
        base = test::MakeTempDir("skyramps-damaged");
        root = base / "res";
        // The faults go into a private copy, so the shared test resources stay intact for other
        // tests.
        fs::copy(test::TestResources(), root, fs::copy_options::recursive);
        // A file outside the resource folder that no path may reach.
        Write(base / "outside" / "Secret.json", R"({ "name": "Secret" })");
    }
    void TearDown() override { fs::remove_all(base); }

    test::TestGameOptions Opts() const {
        test::TestGameOptions o;
        // Points the game at the damaged copy. The tests write their files before they start the
        // game with these options.
        o.resources = root.string();
        return o;
    }

    fs::path base, root;
};

TEST_F(DamagedFiles, WrongKindsHugeNumbersAndLoopsAreNamedAndSkipped) {
    struct Case {
        const char* name;
        const char* text;
        // False where the file as a whole is refused, true where one bad piece is dropped and the
        // rest is built.
        bool builds;       // an object still comes out
        const char* line;  // the log line's telling part
    };
    // The two number cases fail at different stages. 1e999 is beyond a double, so the JSON itself
    // is refused and nothing is built. 1e300 is a valid double but fits neither an int nor a
    // float, so just those fields are skipped.
    const Case cases[] = {
        {"Array", "[]", false, "Prefabs/Array.json: a prefab file should hold one JSON object"},
        {"NameNumber", R"({ "name": 5, "children": [ { "name": "Fine" } ] })", true, "field 'name' should be a string"},
        {"TypeNumber", R"({ "name": "T", "components": [ { "type": 7 } ] })", true,
         "a component's \"type\" should be a string"},
        {"Huge", R"({ "name": "H", "components": [ { "type": "Sample", "count": 1e999 } ] })", false,
         "Prefabs/Huge.json: broken JSON, a number out of range"},
        {"TooBigForField", R"({ "name": "Big", "components": [ { "type": "Sample", "count": 1e300, "speed": 1e300 } ] })",
         true, "field 'count' should be a number its field can hold"},
        {"Self", R"({ "name": "S", "children": [ { "prefab": "Prefabs/Self" } ] })", true,
         "prefab \"Prefabs/Self\" places itself"},
        {"Ping", R"({ "name": "P", "children": [ { "prefab": "Prefabs/Pong" } ] })", true,
         "prefab \"Prefabs/Ping\" places itself"},
        {"Escape", R"({ "name": "E", "children": [ { "prefab": "../../outside/Secret" } ] })", true,
         "resource path \"../../outside/Secret\" leaves the resource folder"},
    };
    // Closes the loop for the Ping case: Ping places Pong, which places Ping again. It is no case
    // of its own because a prefab that loops through another needs both files.
    Write(root / "Prefabs" / "Pong.json", R"({ "name": "Q", "children": [ { "prefab": "Prefabs/Ping" } ] })");
    for (const Case& c : cases) Write(root / "Prefabs" / (std::string(c.name) + ".json"), c.text);
    test::TestGame g(Opts());
    g.RunFrames(1);
    for (const Case& c : cases) {
        // Emptied for each case, so a count of 1 means this file was reported once, not once per
        // pass round a loop.
        Log::ClearCapture();
        GameObject* o = Instantiate(std::string("Prefabs/") + c.name);
        EXPECT_EQ(o != nullptr, c.builds) << c.name;
        EXPECT_EQ(Log::Count(c.line), 1) << c.name;
        EXPECT_EQ(GameObject::Find("Secret"), nullptr) << c.name << ": nothing from outside was read";
    }
    // The fields that could not be read keep their defaults.
    GameObject* big = GameObject::Find("Big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetComponent<Sample>()->count, 7);
    EXPECT_EQ(big->GetComponent<Sample>()->speed, 1.5f);
    // Runs on for two frames to show that the half-built objects left in the scene don't trouble
    // the game.
    g.RunFrames(2);
}

TEST_F(DamagedFiles, DeepNestingIsCutWithoutEndingTheGame) {
    // 100,000 children deep: far past any stack the loader could recurse on.
    const int depth = 100000;
    std::string text;
    text.reserve(size_t(depth) * 30);
    // Opens one object per level, each the single child of the one before, and the second loop
    // closes them in turn.
    for (int i = 0; i < depth; ++i) text += R"({ "name": "n", "children": [ )";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += " ] }";
    Write(root / "Prefabs" / "Deep.json", text);
    test::TestGame g(Opts());
    g.RunFrames(1);
    Log::ClearCapture();
    GameObject* o = Instantiate("Prefabs/Deep");
    ASSERT_NE(o, nullptr);
    // One line for the whole cut, not one for each level left out.
    EXPECT_EQ(Log::Count("deep; the deeper ones are left out"), 1);
    int levels = 0;
    // Walks down by first child in a plain loop, since counting by recursion could itself run out
    // of stack.
    for (GameObject* n = o; n; n = n->children().empty() ? nullptr : n->children().front().get()) ++levels;
    EXPECT_GT(levels, 1);
    // Neither bound names the loader's limit: something below the root must be kept and something
    // must be cut, so the limit may change.
    EXPECT_LT(levels, depth);
    g.RunFrames(2);
}

TEST_F(DamagedFiles, RecordsOfTheWrongShapeDoNotLoad) {
    Write(root / "Data" / "TypeNumber.json", R"({ "type": 5, "seconds": 3 })");
    Write(root / "Data" / "Overflow.json", R"({ "type": "SampleRecord", "seconds": 1e300 })");
    test::TestGame g(Opts());
    Log::ClearCapture();
    // Without a readable type there is no class to create, so the record is not loaded at all.
    EXPECT_EQ(Resources::Load<SampleRecord>("Data/TypeNumber"), nullptr);
    EXPECT_EQ(Log::Count("Data/TypeNumber.json: \"type\" should be a string"), 1);
    auto over = Resources::Load<SampleRecord>("Data/Overflow");
    ASSERT_NE(over, nullptr);
    // Here the type is good and one field is not, so the record loads with 90, its default.
    EXPECT_EQ(over->seconds, 90);
    EXPECT_EQ(Log::Count("Data/Overflow.json: SampleRecord: field 'seconds' should be a number its field can hold"), 1);
}

TEST_F(DamagedFiles, PathsStayInsideTheResourceFolder) {
    // The scene list may not send the loader outside either.
    Write(root / "Scenes" / "BuildSettings.json", R"({ "scenes": ["First", "../../outside/Secret"] })");
    test::TestGame g(Opts());
    g.RunFrames(1);
    Log::ClearCapture();
    // Scene 1 is the list's second entry, which climbs out of the folder.
    EXPECT_FALSE(g.engine().LoadSceneNow(1));
    EXPECT_FALSE(g.engine().LoadSceneFromFile("../../outside/Secret", -1));
    // An absolute path needs no ".." to get out, so it is tried separately.
    const std::string abs = (base / "outside" / "Secret").string();
    EXPECT_EQ(Instantiate(abs), nullptr);
    EXPECT_EQ(Resources::ReadFile("../outside/Secret.json"), std::nullopt);
    EXPECT_TRUE(Resources::List("../outside").empty());
    // One line for each refused request above: two scenes, one prefab, one file read and one
    // folder listing.
    EXPECT_EQ(Log::Count("leaves the resource folder"), 5);
    EXPECT_EQ(GameObject::Find("Secret"), nullptr);
    // Names with dots that do not climb are fine.
    EXPECT_TRUE(Resources::Confined("Prefabs/Panel.v2"));
    EXPECT_TRUE(Resources::Confined("Prefabs/..hidden"));
}

TEST(LogCapture, AnEndlessRunKeepsTheLatestLinesInBoundedMemory) {
    Log::SetEcho(false);
    Log::ClearCapture();
    // Three times the limit makes the capture drop old lines repeatedly, and the extra 17 keep the
    // end from falling on a multiple of it.
    const size_t lines = Log::kCaptureLines * 3 + 17;
    for (size_t i = 0; i < lines; ++i) Log::Info("line " + std::to_string(i));
    Log::SetEcho(true);
    EXPECT_LE(Log::Captured().size(), Log::kCaptureLines);
    // The capture may drop a block of lines at a time, but at least half the limit must remain.
    EXPECT_GE(Log::Captured().size(), Log::kCaptureLines / 2);
    EXPECT_EQ(Log::Captured().back(), "line " + std::to_string(lines - 1));
    // What is kept runs without a gap up to the last line: only the oldest went.
    const size_t first = lines - Log::Captured().size();
    EXPECT_EQ(Log::Captured().front(), "line " + std::to_string(first));
    Log::ClearCapture();
}

} // namespace
} // namespace sr
