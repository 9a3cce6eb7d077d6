// The course builder: a bad course file gives exactly one error naming the file
// and the piece or entry, and builds nothing; the test course builds into solid
// pieces, tagged zones, coins, checkpoints, the finish, fail zones around it,
// the named spawn points and a driving line; its platforms move and carry cars.
#include "tests/vehicle/VehicleTestKit.hpp"

#include "gameplay/MoveInDir.hpp"
#include "gameplay/RotatingRamp.hpp"

#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/render/SurfaceTextures.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/vehicle/DrivingLine.hpp"
#include "platform/vehicle/MovingPlatform.hpp"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

namespace sr::test {
namespace {

namespace fs = std::filesystem;

// A valid little course to break one field of at a time.
std::string BadJson(const std::string& piece1, const std::string& extra = "",
                   const std::string& spawns = R"("spawns": {"CarSpawnLevel": {"piece": "start", "along": 2}},)",
                   const std::string& finish = R"("finish": {"piece": "start", "along": 30},)") {
    return R"({ "name": "Bad", "pieces": [ {"id": "start", "kind": "straight", "length": 40}, )" + piece1 + " ], " +
           spawns + finish + extra + R"( "failZones": {"depth": 10} })";
}

struct BadCase {
    const char* what;
    std::string json;
    const char* mentions; // besides the file name
};

class BadCourseFile : public VehicleFixture, public ::testing::WithParamInterface<BadCase> {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        root_ = fs::temp_directory_path() / ("skyramps-course-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "Levels");
        Resources::SetRoot(root_.string());
    }
    void TearDown() override {
        Resources::SetRoot(SKYRAMPS_RESOURCE_DIR);
        std::error_code ec;
        fs::remove_all(root_, ec);
        VehicleFixture::TearDown();
    }
    fs::path root_;
};

TEST_P(BadCourseFile, GivesOneErrorNamingFileAndPieceAndBuildsNothing) {
    const BadCase& c = GetParam();
    {
        std::ofstream out(root_ / "Levels" / "Bad.json");
        out << c.json;
    }
    GameObject* host = GameObject::Create("Level");
    auto* builder = host->AddComponent<CourseBuilder>();
    builder->course = "Levels/Bad";
    Log::ClearCapture();
    EXPECT_FALSE(builder->Build()) << c.what;
    EXPECT_FALSE(builder->built());
    EXPECT_TRUE(host->children().empty()) << c.what;
    const auto& lines = Log::Captured();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find("Levels/Bad.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << c.what << ": " << lines[0];
    EXPECT_EQ(GameObject::Find("CarSpawnLevel"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCourseFile,
    ::testing::Values(
        BadCase{"unknown piece", BadJson(R"({"id": "loopy", "kind": "loop", "length": 20})"),
                R"(piece 1 ("loopy"): unknown kind 'loop')"},
        BadCase{"number as text", BadJson(R"({"id": "r", "kind": "rampUp", "length": "long", "angle": 10})"),
                R"(piece 1 ("r"): field 'length' should be a number)"},
        BadCase{"number out of range", BadJson(R"({"kind": "kicker", "angle": 75})"), "piece 1: field 'angle' is 75"},
        BadCase{"negative length", BadJson(R"({"kind": "straight", "length": -5})"), "piece 1: field 'length' is -5"},
        BadCase{"missing field", BadJson(R"({"kind": "curveLeft", "radius": 30})"), "piece 1: field 'angle' is missing"},
        BadCase{"misspelt field", BadJson(R"({"kind": "straight", "lenght": 20})"), "piece 1: field 'length' is missing"},
        BadCase{"unknown field", BadJson(R"({"kind": "straight", "length": 20, "colour": "#ffffff"})"),
                "piece 1: unknown field 'colour'"},
        BadCase{"missing spawn point", BadJson(R"({"kind": "straight", "length": 20})", "", R"("spawns": {},)"),
                "the required point 'CarSpawnLevel' is missing"},
        BadCase{"missing finish", BadJson(R"({"kind": "straight", "length": 20})", "", R"("spawns": {"CarSpawnLevel": {"piece": 0}},)", ""),
                "the required point 'finish' is missing"},
        BadCase{"anchor on no piece", BadJson(R"({"kind": "straight", "length": 20})", R"("checkpoints": [{"piece": "nowhere"}],)"),
                R"(checkpoints[0]: no piece "nowhere")"},
        BadCase{"anchor past its piece", BadJson(R"({"kind": "straight", "length": 20})", R"("coins": [{"at": {"piece": 1, "along": 25}}],)"),
                "coins[0].at: field 'along' is 25"},
        BadCase{"zone without tag", BadJson(R"({"kind": "straight", "length": 20})", R"("triggers": [{"at": {"piece": 0}}],)"),
                "triggers[0]: field 'tag' is missing"},
        BadCase{"closing rails on a bend", BadJson(R"({"kind": "curveLeft", "radius": 30, "angle": 90, "railsNarrowTo": 6})"),
                "piece 1: field 'railsNarrowTo' is for straights"},
        BadCase{"rails closing in wider than the road", BadJson(R"({"kind": "straight", "length": 20, "railsNarrowTo": 30})"),
                "piece 1: field 'railsNarrowTo' is 30"},
        BadCase{"broken JSON", "{ \"pieces\": [ ", "broken JSON"}));

// ------------------------------------------------------------------ the test course

class TestCourse : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        // The course's moving pieces are moved by the game's level props.
        RegisterClass<MoveInDir>();
        RegisterClass<RotatingRamp>();
        course_ = GameObject::Create("Course");
        builder_ = course_->AddComponent<CourseBuilder>();
        builder_->course = "Levels/TestTrack";
        ASSERT_TRUE(builder_->Build()) << builder_->error();
    }
    std::vector<GameObject*> Children(const std::string& folder) {
        std::vector<GameObject*> out;
        if (GameObject* f = course_->FindChild(folder)) {
            for (const auto& c : f->children()) out.push_back(c.get());
        }
        return out;
    }
    GameObject* course_ = nullptr;
    CourseBuilder* builder_ = nullptr;
};

TEST_F(TestCourse, HasEveryPointAndZoneTheGameLooksFor) {
    for (const char* name : {"CarSpawnLevel", "NewCarPosition", "CarSpawnPoint", "Finish", "DrivingLine"}) {
        EXPECT_TRUE(GameObject::Find(name)) << name;
    }
    EXPECT_EQ(GameObject::Find("Finish")->tag, "LevelComplete");
    ASSERT_EQ(Children("Checkpoints").size(), 3u);
    for (GameObject* cp : Children("Checkpoints")) {
        EXPECT_EQ(cp->tag, "Checkpoint");
        auto* box = cp->GetComponent<BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isTrigger());
        // The respawn pose is upright and a little over the road.
        EXPECT_GT(cp->transform().up().y, 0.999f);
        EXPECT_FALSE(Physics::Raycast(cp->transform().position(), Vec3(0.f, 1.f, 0.f), 20.f, Physics::kAllLayers,
                                      QueryTriggerInteraction::Ignore));
    }
    std::map<std::string, int> zones, coins;
    for (GameObject* z : Children("Triggers")) ++zones[z->tag];
    for (GameObject* piece : Children("Pieces")) {
        for (const auto& c : piece->children()) {
            if (c->GetComponent<BoxCollider>() && c->GetComponent<BoxCollider>()->isTrigger()) ++zones[c->tag];
        }
    }
    for (GameObject* c : Children("Coins")) ++coins[c->tag];
    // The untagged one is the deck of the rotating ramp, which tells the ramp the car is on it.
    EXPECT_EQ(zones, (std::map<std::string, int>{{"Boost", 1}, {"CinematicCameraSwitch", 1}, {"RampIn", 2},
                                                  {"RampOut", 2}, {"Slow", 1}, {"Untagged", 1}}));
    EXPECT_EQ(coins, (std::map<std::string, int>{{"Coin", 9}, {"GameCoins", 6}}));
    // A zone that rides a moving piece is that piece's child.
    GameObject* slider = course_->FindChild("Pieces/11_slider");
    ASSERT_TRUE(slider);
    EXPECT_TRUE(slider->FindChild("RampIn"));
}

TEST_F(TestCourse, ZoneSignsReadFromTheChaseCameraOnAPhoneScreen) {
    // Seen 40 m ahead through the chase camera's 60 degree lens on a 720 px tall
    // screen, a sign's letters stand at least 36 px tall.
    constexpr float kSeenFrom = 40.f, kScreenPixels = 720.f;
    const float metresPerPixel = 2.f * kSeenFrom * std::tan(glm::radians(30.f)) / kScreenPixels;
    int signs = 0;
    for (GameObject* z : Children("Triggers")) {
        GameObject* sign = z->FindChild("Sign");
        if (!sign) continue;
        ++signs;
        SCOPED_TRACE(z->tag);
        auto* text = sign->GetComponent<TextMesh>();
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->bold);
        EXPECT_TRUE(text->outline);
        EXPECT_GE(text->size / metresPerPixel, 36.f);
        // High enough that the car drives under it, not into it.
        const BoxCollider* box = z->GetComponent<BoxCollider>();
        const float zoneTop = z->transform().TransformPoint(box->center() + Vec3(0.f, box->size().y * 0.5f, 0.f)).y;
        EXPECT_GT(sign->transform().position().y - text->size * 0.5f, zoneTop + 2.f);
    }
    EXPECT_GT(signs, 0) << "the boost and slow-motion zones carry signs";
}

// The zones show what they do by shape whether or not the player keeps the
// word signs; the shapes are sights only, never in the car's way.
TEST_F(TestCourse, ZonesShowTheirShapesAndTheWordsAreTheirsToSwitchOff) {
    auto zone = [&](const char* tag) -> GameObject* {
        for (GameObject* z : Children("Triggers")) {
            if (z->tag == tag) return z;
        }
        return nullptr;
    };
    for (bool words : {true, false}) {
        SCOPED_TRACE(words ? "words on" : "words off");
        PlayerPrefs::SetInt("Settings_ZoneWords", words ? 1 : 0);
        ASSERT_TRUE(builder_->Build());
        GameObject* boost = zone("Boost");
        GameObject* slow = zone("CinematicCameraSwitch");
        ASSERT_TRUE(boost && slow);
        GameObject* pad = boost->FindChild("BoostPad");
        ASSERT_TRUE(pad);
        EXPECT_TRUE(pad->GetComponent<TextureScroll>()) << "the pad's arrows move";
        ASSERT_TRUE(slow->FindChild("SlowClock"));
        for (GameObject* shape : {pad, slow->FindChild("SlowClock")}) {
            EXPECT_TRUE(shape->GetComponentsInChildren<BoxCollider>().empty()) << shape->name;
        }
        EXPECT_EQ(boost->FindChild("Sign") != nullptr, words);
        EXPECT_EQ(slow->FindChild("Sign") != nullptr, words);
    }
    PlayerPrefs::DeleteKey("Settings_ZoneWords");
}

TEST_F(TestCourse, PiecesAreSolidBoxesAndFailZonesSurroundThem) {
    int solids = 0;
    for (BoxCollider* box : course_->FindChild("Pieces")->GetComponentsInChildren<BoxCollider>()) {
        if (box->isTrigger()) continue;
        ++solids;
        const Vec3 s = box->size() * box->transform().lossyScale();
        EXPECT_GE(std::min(s.x, std::min(s.y, s.z)), 0.3f) << box->gameObject().Path();
        EXPECT_LE(std::max(s.x, std::max(s.y, s.z)), 80.f) << "long boxes lose precision: " << box->gameObject().Path();
    }
    EXPECT_GT(solids, 20);
    ASSERT_EQ(Children("FailZones").size(), 5u);
    for (GameObject* z : Children("FailZones")) EXPECT_EQ(z->tag, "LevelFail");

    // Straight down onto the bridge: the road, a metre thick, with the fail zone below.
    auto t = CourseTemplate::Load("Levels/TestTrack");
    ASSERT_TRUE(t);
    Vec3 onBridge{0.f};
    Quat rot{1.f, 0.f, 0.f, 0.f};
    t->Place(CourseAnchor{t->FindPiece("bridge"), 20.f, Vec3(0.f), Vec3(0.f), 0.f}, onBridge, rot, true);
    const auto hits = Physics::RaycastAll(onBridge + Vec3(0.f, 10.f, 0.f), Vec3(0.f, -1.f, 0.f), 200.f,
                                          Physics::kAllLayers, QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) {
        if (h.collider->gameObject().tag != "Untagged" || !h.collider->isTrigger()) {
            names.push_back(h.collider->gameObject().name);
        }
    }
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "09_bridge");
    EXPECT_NEAR(hits[0].distance, 10.f, 0.01f);
    EXPECT_EQ(names.back(), "Under");
    // Beside the bridge, nothing solid until the fail zone.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(onBridge + Vec3(0.f, 10.f, 6.f), Vec3(0.f, -1.f, 0.f), hit, 200.f,
                                 Physics::kAllLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject().tag, "LevelFail");
}

TEST_F(TestCourse, DrivingLineRunsFromTheSpawnPastTheFinish) {
    DrivingLine* line = builder_->drivingLine();
    ASSERT_TRUE(line);
    ASSERT_GT(line->points.size(), 100u);
    const Vec3 spawn = GameObject::Find("CarSpawnLevel")->transform().position();
    const Vec3 finish = GameObject::Find("Finish")->transform().position();
    EXPECT_LT(glm::distance(line->WorldPoint(0), spawn), 10.f);
    float along = 0.f;
    line->Nearest(finish, 0, line->points.size(), &along);
    EXPECT_LT(along, line->Length() - 5.f) << "the line ends past the finish";
    for (const DrivingPoint& p : line->points) {
        EXPECT_GE(p.speed, 40.f);
        EXPECT_LE(p.speed, 100.f);
    }
}

// Nearest passes over segments it can tell are too far; its answer must be
// the one a look at every segment gives (the first of equally near ones,
// with the same distance along), bit for bit, wherever the point is: on the
// line, beside it, high above it, far off, on a repeated point, and with any
// segment said to be the likely one.
TEST_F(VehicleFixture, NearestSegmentIsTheOneALookAtEverySegmentFinds) {
    GameObject* o = GameObject::Create("Line");
    o->transform().localPosition = Vec3(300.f, 2.f, -40.f);
    o->transform().localRotation = QuatFromEuler(Vec3(0.f, 30.f, 0.f));
    DrivingLine* line = o->AddComponent<DrivingLine>();
    for (int i = 0; i < 120; ++i) {
        const float u = float(i);
        line->points.push_back({Vec3(8.f * std::sin(u * 0.2f), 3.f * std::sin(u * 0.05f), u * 1.5f)});
        if (i % 17 == 0) line->points.push_back(line->points.back()); // a repeated point: an empty segment
    }
    line->points.push_back({Vec3(0.f, 0.f, 60.f)}); // doubling back across the line
    line->Changed();
    const Transform& t = o->transform();

    auto everySegment = [&](const Vec3& world, size_t from, size_t window, float& along) {
        const Vec3 p = t.InverseTransformPoint(world);
        const size_t end = std::min(line->points.size() - 1, from + window);
        size_t best = from;
        float bestD = std::numeric_limits<float>::max(), bestT = 0.f;
        for (size_t i = from; i < end; ++i) {
            const Vec3 a = line->points[i].position, ab = line->points[i + 1].position - a;
            const float len2 = glm::dot(ab, ab);
            const float u = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
            const Vec3 d = p - (a + ab * u);
            const float dist = d.x * d.x + d.z * d.z + 0.25f * d.y * d.y;
            if (dist < bestD) bestD = dist, best = i, bestT = u;
        }
        const Vec3 ab = line->points[best + 1].position - line->points[best].position;
        along = line->DistanceAt(best) + std::sqrt(glm::dot(ab, ab)) * bestT;
        return best;
    };
    uint32_t seed = 99;
    auto random = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
    };
    const size_t n = line->points.size();
    for (int k = 0; k < 400; ++k) {
        const size_t near = size_t(random(0.f, float(n - 1)));
        const float off = k % 4 == 0 ? 0.f : k % 4 == 1 ? 2.f : k % 4 == 2 ? 12.f : 400.f;
        const Vec3 world = line->WorldPoint(near) + Vec3(random(-off, off), random(-off, off), random(-off, off));
        const size_t from = k % 3 == 0 ? 0 : size_t(random(0.f, float(n - 2)));
        const size_t window = k % 3 == 0 ? n : size_t(random(1.f, 40.f));
        const size_t likely = k % 5 == 0 ? size_t(-1) : size_t(random(0.f, float(n)));
        float want = 0.f, got = 0.f;
        const size_t expected = everySegment(world, from, window, want);
        SCOPED_TRACE("case " + std::to_string(k));
        EXPECT_EQ(line->Nearest(world, from, window, &got, likely), expected);
        EXPECT_EQ(got, want);
        if (HasFailure()) return;
    }
}

// Full gas overshoots a jump built for the line's speed: the road up to and
// over each take-off is a slow section, and a sign says where it begins.
TEST_F(VehicleFixture, TheRoadBeforeAJumpIsASignedSlowSection) {
    const auto t = CourseTemplate::Parse(nlohmann::json::parse(R"({
        "pieces": [{"id": "long", "kind": "straight", "length": 400},
                   {"id": "kick", "kind": "kicker", "length": 6, "angle": 12},
                   {"id": "gap", "kind": "gap", "length": 12},
                   {"id": "land", "kind": "rampDown", "length": 40, "angle": 8},
                   {"id": "away", "kind": "straight", "length": 200}],
        "finish": {"piece": "away", "along": 150},
        "spawns": {"CarSpawnLevel": {"piece": "long", "along": 5}}})"), "inline.json");
    ASSERT_TRUE(t);
    // The line runs along z: the kicker's foot is at z = 400, its lip at about 406.
    float firstSlow = 1e9f;
    for (const DrivingPoint& p : t->drivingLine) {
        SCOPED_TRACE(p.position.z);
        const float z = p.position.z;
        if (z < 240.f || z > 407.f) {
            EXPECT_FALSE(p.slow) << "far from the jump, or past its lip";
        }
        if (z > 260.f && z < 405.f) {
            EXPECT_TRUE(p.slow) << "the run-up and the take-off";
        }
        if (p.slow) firstSlow = std::min(firstSlow, z);
    }
    std::vector<const CourseZone*> signs;
    for (const CourseZone& z : t->triggers) {
        if (z.tag == "Slow") signs.push_back(&z);
    }
    ASSERT_EQ(signs.size(), 1u) << "one sign where the slow section begins";
    Vec3 at{0.f};
    Quat q{1.f, 0.f, 0.f, 0.f};
    t->Place(signs[0]->at, at, q, false);
    EXPECT_NEAR(at.z, firstSlow, 0.5f);

    GameObject* root = GameObject::Create("Course");
    CourseBuilder::Build(*t, root->transform());
    GameObject* zone = root->FindChild("Triggers/Slow");
    ASSERT_TRUE(zone);
    GameObject* sign = zone->FindChild("Sign");
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->GetComponent<TextMesh>()->text, "SLOW");
}

TEST_F(TestCourse, PlatformsMoveAndTurnOnTheirOwnClock) {
    GameObject* slider = course_->FindChild("Pieces/11_slider");
    GameObject* roller = course_->FindChild("Pieces/13_roller");
    ASSERT_TRUE(slider && roller);
    ASSERT_TRUE(slider->GetComponent<Rigidbody>());
    EXPECT_TRUE(slider->GetComponent<Rigidbody>()->isKinematic());
    const Vec3 rest = slider->transform().position();
    const Quat restRot = roller->transform().rotation();
    Seconds(1.25f); // a quarter of the roller's 5 s period: at its full swing of 7 degrees
    const float turned = glm::degrees(glm::angle(glm::inverse(restRot) * roller->transform().rotation()));
    EXPECT_NEAR(turned, 7.f, 0.05f);
    Seconds(0.25f); // a quarter of the slider's 6 s: at its full swing of 2 m
    EXPECT_NEAR(glm::distance(slider->transform().position(), rest), 2.f, 0.01f);
    // Its road surface centre line stays where the neighbours meet it.
    auto t = CourseTemplate::Load("Levels/TestTrack");
    const CoursePiece& p = t->pieces[size_t(t->FindPiece("roller"))];
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(p.start + Vec3(0.f, 3.f, 0.f) + (p.end - p.start) * 0.02f, Vec3(0.f, -1.f, 0.f), hit,
                                 10.f, Physics::kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name, "13_roller");
    EXPECT_NEAR(hit.point.y, p.start.y + (p.end.y - p.start.y) * 0.02f, 0.05f);
}

// Every coin turns on the same clock, so their turns are worked out once and
// shared: each spinner must still turn by its own spin, axis and clock (one
// started later keeps its own), on the spot, and the coin's trigger, which
// is not on the turning part, stays exactly as it was built.
TEST_F(TestCourse, CoinsSpinOnTheSpotEachOnItsOwnClock) {
    struct Spinner {
        MovingPlatform* m;
        Quat rest;
        Vec3 at;
        int fromFrame;
    };
    std::vector<Spinner> spinners;
    for (GameObject* coin : Children("Coins")) {
        for (MovingPlatform* m : coin->GetComponentsInChildren<MovingPlatform>()) {
            spinners.push_back({m, m->transform().localRotation, m->transform().localPosition, 0});
        }
    }
    ASSERT_GE(spinners.size(), 4u);
    GameObject* coin = Children("Coins").front();
    const auto* trigger = coin->GetComponent<BoxCollider>();
    ASSERT_TRUE(trigger && trigger->isTrigger());
    const Vec3 triggerAt = coin->transform().position(), triggerSize = trigger->size();
    const Quat triggerRot = coin->transform().rotation();
    constexpr int kLateFrom = 7, kFrames = 57;
    Steps(kLateFrom);
    GameObject* late = GameObject::Create("LateCoin");
    late->transform().localRotation = QuatFromEuler({0.f, 30.f, 0.f});
    auto* lateSpin = late->AddComponent<MovingPlatform>();
    lateSpin->spin = -180.f;
    lateSpin->axis = {0.f, 2.f, 0.5f};
    lateSpin->inFixedStep = false;
    spinners.push_back({lateSpin, late->transform().localRotation, late->transform().localPosition, kLateFrom});
    Steps(kFrames - kLateFrom);
    for (const Spinner& s : spinners) {
        SCOPED_TRACE(s.m->gameObject().Path());
        double clock = 0.0;
        for (int i = s.fromFrame; i < kFrames; ++i) clock += double(kStep);
        const float angle = float(std::fmod(double(s.m->spin) * clock, 360.0));
        const Quat want = s.rest * glm::angleAxis(glm::radians(angle), glm::normalize(s.m->axis));
        EXPECT_LT(glm::degrees(glm::angle(glm::inverse(want) * s.m->transform().localRotation)), 0.01f);
        EXPECT_LT(glm::distance(s.m->transform().localPosition, s.at), 1e-5f);
    }
    EXPECT_EQ(coin->transform().position(), triggerAt);
    EXPECT_EQ(coin->transform().rotation(), triggerRot);
    EXPECT_EQ(trigger->size(), triggerSize);
}

TEST_F(TestCourse, ACarStandingOnTheSlidingPlatformIsCarriedWithIt) {
    GameObject* slider = course_->FindChild("Pieces/11_slider");
    auto t = CourseTemplate::Load("Levels/TestTrack");
    Vec3 pos{0.f};
    Quat rot{1.f, 0.f, 0.f, 0.f};
    t->Place(CourseAnchor{t->FindPiece("slider"), 12.f, Vec3(0.f), Vec3(0.f), 0.f}, pos, rot, true);
    CarController* car = Spawn("Vehicle_0", pos + Vec3(0.f, 0.3f, 0.f),
                               glm::degrees(std::atan2((rot * kForward).x, (rot * kForward).z)));
    car->input.handbrake = 1.f;
    Seconds(3.f); // the slider is back at rest, moving fastest
    const Vec3 carStart = car->transform().position();
    const Vec3 slideStart = slider->transform().position();
    Seconds(1.5f); // ... to its full swing, 2 m away
    const Vec3 slid = slider->transform().position() - slideStart;
    const Vec3 carried = car->transform().position() - carStart;
    ASSERT_GT(glm::length(slid), 1.f);
    EXPECT_GT(glm::dot(carried, glm::normalize(slid)), 0.7f * glm::length(slid));
    EXPECT_EQ(car->GroundedWheels(), 4);
}

} // namespace
} // namespace sr::test
